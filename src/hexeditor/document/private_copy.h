#pragma once

// The private file that holds a document while it is edited, and the record
// beside it that a starting window reads when this one died (recovery.h
// keeps the rule for leftovers). This room makes, names, describes and
// removes those files; the bytes in them are the store's business.
//
// Its promises:
//  - The record is brought up to date after every change of what it says
//    (the file it came from, unsaved edits or not), written whole and
//    synced, so a crash leaves the old record or the new one.
//  - A file being filled by a load has no name until it is complete: a
//    program killed half-way leaves nothing behind to offer.
//  - A record that cannot be written is not ignored: ProtectionProblem
//    says so, and the hook fires when that changes.
//  - Only a file this object made is ever removed by it.
//  - The record names the file by an absolute path (platform/posix/
//    absolute_path.h), made so against the working folder when it is
//    described: a start from another folder finds the same file.

#include "hexeditor/document/recovery_record.h"
#include "platform/posix/document_folder.h"
#include "platform/posix/file_stream.h"

#include <cstdint>
#include <functional>
#include <string>

namespace quorvane {

class PrivateCopy {
public:
    // Finds the folder and the first free name; never raises. A folder that
    // cannot hold documents is reported by FolderProblem and again when a
    // file is asked for.
    PrivateCopy();
    PrivateCopy(const PrivateCopy &) = delete;
    PrivateCopy &operator=(const PrivateCopy &) = delete;

    // The document's name (FTempFileName): the present file, or the name the
    // next one gets.
    [[nodiscard]] const std::string &FileName() const { return m_fileName; }
    // The folder with a trailing "/", empty when none is usable.
    [[nodiscard]] const std::string &Folder() const { return m_folder.Path(); }
    // Empty, or "Cannot create temporary file ..." with the folders and why.
    [[nodiscard]] const std::string &FolderProblem() const { return m_folderProblem; }
    // Empty, or why the state folder is not the one used and which is
    // (DocumentFolder::Notice).
    [[nodiscard]] const std::string &FolderNotice() const { return m_folder.Notice(); }
    // The file at FileName was made by this object.
    [[nodiscard]] bool Owned() const { return m_owned; }

    // A new, empty, private file under a fresh name, described by the
    // present record; our previous file goes. Raises with a message for
    // the user naming the file, the reason and the folder.
    [[nodiscard]] FileStream Create();
    // A new file for a load to fill, without a name where the file system
    // allows. Then exactly one of Adopt (filled: it becomes the document,
    // our previous file goes) or Abandon (it goes).
    [[nodiscard]] FileStream CreateForFill();
    void Adopt(const FileStream &filled, const RecoveryRecord &record);
    void Abandon();
    // The file CreateForFill made has no name: a kill leaves nothing.
    [[nodiscard]] bool FillUnnamed() const { return m_fillUnnamed; }
    // A file in the folder that nothing names, for the edit history.
    [[nodiscard]] FileStream CreateScratch();

    // What the record says; written only when that changes or the last
    // write failed.
    void Describe(const RecoveryRecord &record);
    [[nodiscard]] const RecoveryRecord &Record() const { return m_record; }
    // Describes the document one last time and syncs its bytes, so the
    // next start finds it whole; the files stay.
    void Keep(const FileStream &document, const RecoveryRecord &record);
    // Removes our file and its record.
    void Remove();

    // Empty while the record is written; otherwise why the edits are not
    // protected against a crash, naming the folder.
    [[nodiscard]] const std::string &ProtectionProblem() const { return m_protectionProblem; }
    void SetOnProtectionChanged(std::function<void()> hook) { m_onProtectionChanged = std::move(hook); }

private:
    // Raises with the folder's problem when no folder can hold documents.
    void UseFolder();
    void WriteRecord();
    void SetProtectionProblem(std::string problem);
    // The name of a file made by CreateForFill that is still unadopted.
    std::string m_fillName;
    std::uint32_t m_fillTick = 0;
    bool m_fillUnnamed = false;

    DocumentFolder m_folder;
    std::string m_folderProblem;
    std::string m_fileName;
    // Tick count that m_fileName was made from; the next free name is taken
    // from its successors.
    std::uint32_t m_tick = 0;
    bool m_owned = false;
    RecoveryRecord m_record;
    std::string m_writtenText; // what the record on disk says; empty when unknown
    std::string m_protectionProblem;
    std::function<void()> m_onProtectionChanged;
};

} // namespace quorvane
