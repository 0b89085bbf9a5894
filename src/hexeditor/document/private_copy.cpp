#include "hexeditor/document/private_copy.h"

#include "platform/posix/absolute_path.h"
#include "platform/posix/tick_count.h"

#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace quorvane {

namespace {

// Enough to step over names taken between looking and linking.
constexpr int kLinkTries = 64;

std::string ProtectionText(const std::string &folder, int error)
{
    if (error == ENOSPC || error == EDQUOT)
        return "The folder " + folder +
               " is full.\nUnsaved edits are not protected against a crash until space is freed there.";
    return "The folder " + folder + " cannot be written (" + std::generic_category().message(error) +
           ").\nUnsaved edits are not protected against a crash until it can be written again.";
}

// The record names the file as any later start finds it: a relative name
// would follow that start's working folder to another file.
RecoveryRecord Absolute(RecoveryRecord record)
{
    record.imagePath = AbsolutePath(record.imagePath);
    return record;
}

} // namespace

PrivateCopy::PrivateCopy() : m_folder(DocumentFolder::Locate())
{
    m_tick = GetTickCount();
    m_fileName = m_folder.FreeName(m_tick, m_folderProblem);
}

void PrivateCopy::UseFolder()
{
    // The user may have mended the folder since the start.
    if (!m_folder.Usable())
        m_folder = DocumentFolder::Locate();
    if (!m_folder.Usable()) {
        m_folderProblem = m_folder.Problem();
        throw std::runtime_error(m_folderProblem);
    }
    m_folderProblem.clear();
}

FileStream PrivateCopy::Create()
{
    Remove();
    UseFolder();
    std::uint32_t tick = m_tick;
    std::string name;
    FileStream file = m_folder.CreateDocument(tick, name);
    m_fileName = name;
    m_tick = tick;
    m_owned = true;
    WriteRecord();
    return file;
}

FileStream PrivateCopy::CreateForFill()
{
    UseFolder();
    FileStream unnamed = m_folder.CreateUnnamed();
    m_fillUnnamed = unnamed.Handle() >= 0;
    if (m_fillUnnamed) {
        m_fillName.clear();
        return unnamed;
    }
    // Where files without a name cannot be made, a kill during the fill may
    // leave a part of the file behind; the next start then offers it.
    m_fillTick = m_tick;
    return m_folder.CreateDocument(m_fillTick, m_fillName);
}

void PrivateCopy::Adopt(const FileStream &filled, const RecoveryRecord &given)
{
    const RecoveryRecord record = Absolute(given);
    std::string name = m_fillName;
    std::uint32_t tick = m_fillTick;
    if (m_fillUnnamed) {
        tick = m_tick;
        // Described before it is named: a record without its document is
        // cleared away at the next start, a document without one is offered.
        for (int tries = 0;; ++tries, ++tick) {
            std::string problem;
            name = m_folder.FreeName(tick, problem);
            if (name.empty())
                throw std::runtime_error(problem);
            (void)DocumentFolder::WriteRecord(name, RecordText(record));
            const int error = DocumentFolder::Link(filled, name);
            if (error == 0)
                break;
            ::unlink(DocumentFolder::RecordPathOf(name).c_str());
            if (error != EEXIST || tries + 1 >= kLinkTries)
                throw std::runtime_error("Cannot create temporary file " + name + "\n" +
                                         std::generic_category().message(error) +
                                         "\nThe editor keeps its documents in " + m_folder.Path() + ".");
        }
    }
    if (m_owned && m_fileName != name)
        DocumentFolder::RemoveDocument(m_fileName);
    m_fileName = name;
    m_tick = tick;
    m_owned = true;
    m_fillName.clear();
    m_fillUnnamed = false;
    m_writtenText.clear();
    Describe(record);
}

void PrivateCopy::Abandon()
{
    if (!m_fillUnnamed && !m_fillName.empty())
        ::unlink(m_fillName.c_str());
    m_fillName.clear();
    m_fillUnnamed = false;
}

FileStream PrivateCopy::CreateScratch()
{
    UseFolder();
    FileStream unnamed = m_folder.CreateUnnamed();
    if (unnamed.Handle() >= 0)
        return unnamed;
    // Let go at once: the open file lives as long as its owner, and nothing
    // is left behind however the program ends.
    std::uint32_t tick = m_tick;
    std::string name;
    FileStream named = m_folder.CreateDocument(tick, name);
    ::unlink(name.c_str());
    return named;
}

void PrivateCopy::Describe(const RecoveryRecord &record)
{
    m_record = Absolute(record);
    WriteRecord();
}

void PrivateCopy::WriteRecord()
{
    if (!m_owned)
        return;
    const std::string text = RecordText(m_record);
    if (text == m_writtenText)
        return;
    const int error = DocumentFolder::WriteRecord(m_fileName, text);
    m_writtenText = error == 0 ? text : std::string();
    SetProtectionProblem(error == 0 ? std::string() : ProtectionText(m_folder.Path(), error));
}

void PrivateCopy::Keep(const FileStream &document, const RecoveryRecord &record)
{
    Describe(record);
    (void)::fsync(document.Handle());
}

void PrivateCopy::Remove()
{
    if (!m_owned)
        return;
    DocumentFolder::RemoveDocument(m_fileName);
    m_owned = false;
    m_writtenText.clear();
}

void PrivateCopy::SetProtectionProblem(std::string problem)
{
    if (problem == m_protectionProblem)
        return;
    m_protectionProblem = std::move(problem);
    if (m_onProtectionChanged)
        m_onProtectionChanged();
}

} // namespace quorvane
