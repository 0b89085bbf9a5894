/*
 * Runs a command's work on bytes that come from one version of each file. ForEachImage passes its
 * paths singly to ReadConsistently, which loads them into an ImageSet, lets the callback build its
 * whole output in memory and only then checks the files again. A change leads to another load and
 * another call of the callback. Output gets to PrintOutput only after a check that found no
 * change, so a refused image yields a complaint and no output.
 */
#include "cli/image_batch.h"

#include "cli/cli_output.h"
#include "cli/commands.h"
#include "cli/image_read.h"

#include <algorithm>
#include <memory>

namespace quorvane::cli {

namespace {

constexpr const char *kChangedAgain =
    "The file changed while it was read, and again when it was read once more; nothing was printed or written "
    "for it. Try again when nothing else writes to it.";
constexpr const char *kBeingWritten =
    "Another program has the file open for writing, so it may have changed while it was read; nothing was "
    "printed or written for it. Try again when nothing else writes to it.";

// The images of one command, each read at most twice.
class ImageSet {
public:
    explicit ImageSet(const std::vector<std::string> &paths) : m_paths(paths), m_loads(paths.size(), 0)
    {
        for (std::size_t i = 0; i < paths.size(); ++i)
            m_reads.push_back(std::make_unique<ImageRead>());
    }

    // Reads image i, once more when it changed under the first read;
    // complains and gives false when that does not give it.
    bool Load(std::size_t i)
    {
        for (;;) {
            // The count covers first reads and reloads alike. If the first read saw a change and
            // the second succeeded, a change found later by ReloadChanged comes back here with a
            // count of 2 and is refused without a third read.
            if (m_loads[i] >= 2)
                return Refuse(i, m_reads[i]->BeingWritten() ? kBeingWritten : kChangedAgain);
            ++m_loads[i];
            if (m_reads[i]->Load(m_paths[i]))
                return true;
            if (!m_reads[i]->Changed())
                return Refuse(i, m_reads[i]->Error());
        }
    }

    // Reads again what changed since it was read; false, after complaining,
    // when an image is lost that way.
    bool ReloadChanged(bool &anyChanged)
    {
        anyChanged = false;
        bool ok = true;
        for (std::size_t i = 0; i < m_reads.size(); ++i) {
            if (m_reads[i]->Unchanged())
                continue;
            anyChanged = true;
            // A failure that is not a change is not retried. Refuse and Load stand left of && so
            // that they still run once ok is false, and every lost image gets its complaint.
            if (!m_reads[i]->Changed())
                ok = Refuse(i, m_reads[i]->Error()) && ok;
            else
                ok = Load(i) && ok;
        }
        return ok;
    }

    // Views into the reads, not copies, so they must not be used after the next Load of that
    // image.
    [[nodiscard]] std::vector<std::span<const std::uint8_t>> Bytes() const
    {
        std::vector<std::span<const std::uint8_t>> bytes;
        for (const auto &read : m_reads)
            bytes.push_back(read->Bytes());
        return bytes;
    }

    [[nodiscard]] std::vector<Complaint> Notes() const
    {
        std::vector<Complaint> notes;
        for (std::size_t i = 0; i < m_reads.size(); ++i) {
            if (!m_reads[i]->Note().empty())
                notes.push_back({ImageName(m_paths[i]), m_reads[i]->Note()});
        }
        return notes;
    }

private:
    bool Refuse(std::size_t i, const std::string &reason)
    {
        Complain(ImageName(m_paths[i]), reason);
        return false;
    }

    // Borrowed: the caller's vector must outlive the set.
    const std::vector<std::string> &m_paths;
    std::vector<std::unique_ptr<ImageRead>> m_reads;
    std::vector<int> m_loads;
};

} // namespace

// Works because a higher status is a worse one: 1 and 2 give 2.
int WorstStatus(int a, int b) { return std::max(a, b); }

std::optional<ImageOutput> ReadConsistently(const std::vector<std::string> &paths,
                                            const std::function<ImageOutput(Images images)> &make)
{
    ImageSet images(paths);
    bool loaded = true;
    for (std::size_t i = 0; i < paths.size(); ++i)
        loaded = images.Load(i) && loaded;
    if (!loaded)
        return std::nullopt;
    // This ends because each further round needs at least one successful reload, and an image has
    // two loads at most. With one path, make runs at most twice.
    for (;;) {
        ImageOutput output = make(images.Bytes());
        bool changed = false;
        if (!images.ReloadChanged(changed))
            return std::nullopt;
        if (!changed) {
            // Taken after the last check, so they describe the version the output was made from;
            // they go ahead of the command's own notes.
            auto notes = images.Notes();
            output.notes.insert(output.notes.begin(), notes.begin(), notes.end());
            return output;
        }
    }
}

int PrintOutput(const ImageOutput &output)
{
    for (const Complaint &note : output.notes)
        Complain(note.name, note.text);
    return WriteStandardOutput(output.text) ? output.status : kStatusFailure;
}

int ForEachImage(const std::vector<std::string> &paths, const ImageTask &task)
{
    int status = 0;
    for (const std::string &path : paths) {
        // Once standard output failed, nothing more can be handed on.
        if (StandardOutputFailed())
            return kStatusFailure;
        // The list holds exactly one path, so front() is valid whenever the callback runs.
        const auto output = ReadConsistently({path}, [&](Images images) { return task(path, images.front()); });
        status = WorstStatus(status, output ? PrintOutput(*output) : kStatusFailure);
    }
    return status;
}

} // namespace quorvane::cli
