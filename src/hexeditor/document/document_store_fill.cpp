// The store's side of a fill behind the view (document_fill.h): opening a
// file at once, the steps between events, and the rule that bytes are read
// only once copied and written only into a whole, named document.
#include "hexeditor/document/document_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace quorvane {

namespace {

// A file up to this size is copied whole at open: one step of a fill.
constexpr std::int64_t kWholeAtOpen = DocumentFill::kChunk * DocumentFill::kChunksPerStep;

} // namespace

void DocumentStore::OpenFromFile(int fd, const std::string &imagePath)
{
    {
        const auto busy = BeginBusy();
        const std::optional<FileIdentity> identity = IdentityOfOpenFile(fd);
        if (!identity)
            throw std::system_error(errno, std::generic_category(), "cannot read the file");
        CheckDocumentSize(identity->size);
        if (identity->size > kWholeAtOpen) {
            FileStream loaded = m_copy.CreateForFill();
            if (m_copy.FillUnnamed()) {
                int image = -1;
                try {
                    Writing([&] { loaded.SetSize(identity->size); });
                    image = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
                    if (image < 0)
                        throw std::system_error(errno, std::generic_category(), "cannot read the file");
                } catch (...) {
                    m_copy.Abandon();
                    throw;
                }
                auto fill = std::make_unique<DocumentFill>(image, loaded.Handle(), *identity);
                if (fill->BeingWritten()) {
                    m_copy.Abandon();
                    throw SourceBeingWritten();
                }
                // The document it replaces goes now: a kill during the fill
                // must leave nothing behind to offer.
                ForgetFill();
                CloseDataStorage();
                m_copy.Remove();
                FDataStorage = std::make_unique<FileStream>(std::move(loaded));
                m_fill = std::move(fill);
                m_fillFailureTold = false;
                ForgetHistory();
                StateChanged();
                FModifiedBytes.Clear();
                DataSizeChanged();
                FModified = false;
                m_imagePath = imagePath;
                m_imageIdentity = imagePath.empty() ? std::nullopt : identity;
                return;
            }
            // A named file filled behind the view would be offered after a
            // kill: the copy is made whole at once instead.
            m_copy.Abandon();
        }
    }
    (void)LoadFromFile(fd, imagePath);
}

bool DocumentStore::Filling() const
{
    return m_fill && !m_fill->Failed();
}

bool DocumentStore::FillFailed() const
{
    return m_fill && m_fill->Failed();
}

void DocumentStore::ForgetFill()
{
    m_fill.reset();
    m_fillFailureTold = false;
}

void DocumentStore::ReportFillFailed() const
{
    if (m_fillFailureTold)
        return;
    m_fillFailureTold = true;
    if (m_onFillFailed)
        m_onFillFailed();
}

void DocumentStore::AdoptFilled()
{
    if (!m_fill || !m_fill->Done())
        return;
    m_copy.Adopt(*FDataStorage, {m_imagePath, m_imageIdentity, FModified});
    m_fill.reset();
}

bool DocumentStore::EnsureFilled(std::int64_t pos, std::int64_t count) const
{
    if (!m_fill || m_fill->Ensure(pos, count))
        return true;
    ReportFillFailed();
    return false;
}

bool DocumentStore::FillStep()
{
    if (!m_fill || m_busy)
        return false;
    if (m_fill->Step())
        return true;
    if (m_fill->Failed()) {
        ReportFillFailed();
        return false;
    }
    // Named at the next edit or save when the folder refuses it now.
    try {
        AdoptFilled();
    } catch (const std::exception &) {
    }
    return false;
}

bool DocumentStore::CompleteFill()
{
    if (!m_fill)
        return true;
    // The fill is looked up at every step: an event the progress lets run
    // may have completed it already (and adopted the document).
    const auto copyRest = [this] {
        const std::int64_t total = m_fill->Size();
        while (m_fill && m_fill->Step())
            (void)ReportProgress(m_fill->CopiedBytes(), total);
    };
    if (m_fillWait && !m_busy && !m_progress && !m_fill->Failed()) {
        // Busy while the owner shows the wait: its events run meanwhile,
        // and nothing of them may load, save or step this fill.
        const auto busy = BeginBusy();
        m_fillWait(copyRest);
    } else
        copyRest();
    if (!m_fill)
        return true;
    if (m_fill->Failed()) {
        ReportFillFailed();
        return false;
    }
    AdoptFilled();
    return true;
}

void DocumentStore::RequireFilled()
{
    if (!CompleteFill())
        throw SourceChanged();
}

} // namespace quorvane
