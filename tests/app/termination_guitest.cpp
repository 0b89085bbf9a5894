// SIGTERM, SIGINT and SIGHUP end the program soon whatever it is doing: a
// long open is cancelled, a long save finishes, a box that is up ends as
// Cancel, and edits that were not saved are there for the next start. A
// second signal ends it at once. Each case runs the window in a child
// process (window_signal_target) with folders of its own.

#include "hexeditor/document/document_store.h"
#include "hexeditor/document/recovery.h"
#include "platform/posix/document_folder.h"
#include "platform/posix/file_identity.h"
#include "support/scoped_env.h"
#include "support/scratch_folder.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace quorvane {
namespace {

namespace fs = std::filesystem;

// A correctness bound, far above what any of these takes.
constexpr int kDeadlineMs = 20000;
constexpr std::uintmax_t kLongImageSize = (std::uintmax_t{64} << 20) + (std::uintmax_t{8} << 20);
constexpr unsigned char kSmallFill = 0x11;
// The first byte after --edit typed "a" over its high digit.
constexpr unsigned char kEditedSmall = 0xA1;
constexpr unsigned char kEditedLong = 0xA0;

std::string ReadBytes(const fs::path &path, std::size_t count = SIZE_MAX)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes;
    for (char c; bytes.size() < count && in.get(c);)
        bytes.push_back(c);
    return bytes;
}

// One run of window_signal_target (or of the program), killed outright if
// a test leaves it running.
class Child {
public:
    Child(const QStringList &args, const QProcessEnvironment &env,
          const QString &program = QStringLiteral(QUORVANE_SIGNAL_TARGET))
    {
        m_process.setProcessEnvironment(env);
        m_process.start(program, args);
    }
    ~Child()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(kDeadlineMs);
        }
    }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    // Reads what it says until a line starts with `prefix`; false when it
    // ends or falls silent before.
    bool WaitFor(const QString &prefix)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < kDeadlineMs) {
            while (m_process.canReadLine()) {
                m_said.push_back(QString::fromUtf8(m_process.readLine()).trimmed());
                if (m_said.back().startsWith(prefix))
                    return true;
            }
            if (m_process.state() == QProcess::NotRunning)
                return false;
            m_process.waitForReadyRead(100);
        }
        return false;
    }
    void Signal(int signalNumber) const { ::kill(static_cast<pid_t>(m_process.processId()), signalNumber); }
    // True once it has ended, within the deadline.
    bool Ends()
    {
        if (!m_process.waitForFinished(kDeadlineMs))
            return false;
        while (m_process.canReadLine())
            m_said.push_back(QString::fromUtf8(m_process.readLine()).trimmed());
        return true;
    }
    // The signal that ended it, 0 when it exited.
    [[nodiscard]] int EndingSignal() const
    {
        return m_process.exitStatus() == QProcess::CrashExit ? m_process.exitCode() : 0;
    }
    [[nodiscard]] bool Running() const { return m_process.state() != QProcess::NotRunning; }
    // Waits a little for it to end.
    void Pause() { m_process.waitForFinished(20); }
    // The document's size when the loop ended ("end SIZE"), -1 when not said.
    [[nodiscard]] qint64 EndSize() const
    {
        for (const QString &line : m_said)
            if (line.startsWith(QLatin1String("end ")))
                return line.mid(4).toLongLong();
        return -1;
    }
    [[nodiscard]] std::string Transcript()
    {
        return (m_said.join(QLatin1Char('\n')) + QLatin1String("\n--- stderr:\n") +
                QString::fromUtf8(m_process.readAllStandardError()))
            .toStdString();
    }

private:
    QProcess m_process;
    QStringList m_said;
};

// A case's folders: the state and temporary folders the child keeps its
// documents in, and the images it opens.
class Scene {
public:
    Scene() : m_scratch("quorvane-signal"), m_state(m_scratch.Path() / "state"), m_images(m_scratch.Path() / "images")
    {
        fs::create_directories(m_state);
        fs::create_directories(m_scratch.Path() / "tmp");
        fs::create_directories(m_images);
        std::ofstream(Small(), std::ios::binary) << std::string(4096, static_cast<char>(kSmallFill));
        // Sparse: past the sizes without taking the room.
        std::ofstream(Long(), std::ios::binary).put('\0');
        fs::resize_file(Long(), kLongImageSize);
    }

    [[nodiscard]] fs::path Small() const { return m_images / "small.bin"; }
    [[nodiscard]] fs::path Long() const { return m_images / "long.bin"; }
    [[nodiscard]] fs::path SavedTo() const { return m_images / "saved.bin"; }
    [[nodiscard]] fs::path Documents() const { return m_state / "quorvane" / "documents"; }
    // Where the documents go when the state folder cannot be used.
    [[nodiscard]] fs::path Fallback() const
    {
        return m_scratch.Path() / "tmp" / ("quorvane-" + std::to_string(::geteuid()));
    }

    // Neither folder can hold documents: both are a plain file.
    void BreakFolders()
    {
        m_state = m_scratch.Path() / "not-a-folder";
        m_tmp = m_state;
        std::ofstream(m_state) << "x";
    }

    [[nodiscard]] QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_STATE_HOME"), QString::fromStdString(m_state.string()));
        env.insert(QStringLiteral("TMPDIR"),
                   QString::fromStdString((m_tmp.empty() ? m_scratch.Path() / "tmp" : m_tmp).string()));
        return env;
    }

    // What a window that died with edits to small.bin leaves: its document
    // and record, the first byte edited.
    void PlantLeftover() const
    {
        testing::ScopedEnv env;
        env.Set("XDG_STATE_HOME", m_state.string());
        env.Set("TMPDIR", (m_scratch.Path() / "tmp").string());
        DocumentStore store;
        std::ifstream in(Small(), std::ios::binary);
        store.LoadFromStream(in);
        store.SetImageFile(Small().string());
        const std::uint8_t edited = kEditedSmall;
        store.WriteBuffer(&edited, 0, 1);
        store.SetModified(true);
        store.KeepForRecovery();
    }

    // The documents the next start would offer back, as (image, first byte).
    [[nodiscard]] std::vector<std::pair<std::string, unsigned char>> Offered() const
    {
        std::vector<std::pair<std::string, unsigned char>> offered;
        if (!fs::exists(Documents()))
            return offered;
        for (Leftover &leftover : CollectLeftovers(DocumentFolder::At(Documents().string()))) {
            const std::string first = ReadBytes(leftover.documentPath, 1);
            offered.emplace_back(leftover.record ? leftover.record->imagePath : std::string(),
                                 first.empty() ? 0 : static_cast<unsigned char>(first[0]));
        }
        return offered;
    }

    // Documents and records of any kind still in the folder.
    [[nodiscard]] std::vector<std::string> LeftBehind() const { return testing::NamesIn(Documents()); }

private:
    testing::ScratchFolder m_scratch;
    fs::path m_state;
    fs::path m_tmp;
    fs::path m_images;
};

QString Arg(const fs::path &path)
{
    return QString::fromStdString(path.string());
}

// What must hold once the child has ended.
enum class After {
    NothingLeft,  // no document left behind at all
    EditsOffered, // the edits to small.bin (typed, or planted) are offered back
    Saved,        // the save finished: saved.bin holds the edits, nothing offered
};

struct Moment {
    const char *name;
    std::function<void(Scene &)> prepare;
    std::function<QStringList(const Scene &)> args;
    // What the child says, in this order, when it is there.
    std::vector<const char *> at;
    After after;
    // The document's size when the loop ended; -1 for not checked.
    std::function<qint64(const Scene &)> endSize;
};

const std::vector<Moment> &Moments()
{
    const auto none = [](Scene &) {};
    static const std::vector<Moment> moments{
        {"an open of the file named at start, filling behind the view",
         none,
         [](const Scene &s) {
             return QStringList{"--hold", "fill", Arg(s.Long())};
         },
         {"filling"},
         After::NothingLeft,
         [](const Scene &) { return static_cast<qint64>(kLongImageSize); }},
        {"an open from the window, filling behind the view",
         none,
         [](const Scene &s) {
             return QStringList{"--hold", "fill", "--open", Arg(s.Long())};
         },
         {"open", "filling"},
         After::NothingLeft,
         [](const Scene &) { return static_cast<qint64>(kLongImageSize); }},
        {"a long save",
         none,
         [](const Scene &s) {
             return QStringList{"--hold", "save", "--open", Arg(s.Long()), "--edit", "--save-to", Arg(s.SavedTo())};
         },
         {"save", "progress"},
         After::Saved,
         nullptr},
        {"the Save dialog",
         none,
         [](const Scene &s) {
             return QStringList{"--open", Arg(s.Small()), "--edit", "--save"};
         },
         {"box file"},
         After::EditsOffered,
         nullptr},
        {"the unsaved-changes question",
         none,
         [](const Scene &s) {
             return QStringList{"--open", Arg(s.Small()), "--edit", "--close"};
         },
         {"box Save changes to small.bin?"},
         After::EditsOffered,
         nullptr},
        {"the recovery question at start",
         [](Scene &s) { s.PlantLeftover(); },
         [](const Scene &) { return QStringList{}; },
         {"box Recover"},
         After::EditsOffered,
         nullptr},
        {"the temporary-folder error at start",
         [](Scene &s) { s.BreakFolders(); },
         [](const Scene &) { return QStringList{}; },
         {"box Cannot create temporary file"},
         After::NothingLeft,
         nullptr},
        {"an idle window with edits and the Find dialog beside it",
         none,
         [](const Scene &s) {
             return QStringList{"--open", Arg(s.Small()), "--edit", "--find"};
         },
         {"ready"},
         After::EditsOffered,
         nullptr},
    };
    return moments;
}

void CheckAfter(const Scene &scene, After after)
{
    using Offer = std::pair<std::string, unsigned char>;
    switch (after) {
    case After::NothingLeft:
        EXPECT_EQ(scene.LeftBehind(), std::vector<std::string>{});
        break;
    case After::EditsOffered:
        EXPECT_EQ(scene.Offered(), (std::vector<Offer>{{scene.Small().string(), kEditedSmall}}));
        break;
    case After::Saved: {
        std::error_code missing;
        EXPECT_EQ(fs::file_size(scene.SavedTo(), missing), kLongImageSize);
        EXPECT_EQ(ReadBytes(scene.SavedTo(), 2), std::string({static_cast<char>(kEditedLong), '\0'}));
        EXPECT_EQ(scene.Offered(), std::vector<Offer>{});
        break;
    }
    }
}

void RunMoment(const Moment &moment, int signalNumber)
{
    Scene scene;
    moment.prepare(scene);
    Child child(moment.args(scene), scene.Environment());
    for (const char *said : moment.at)
        ASSERT_TRUE(child.WaitFor(QString::fromLatin1(said))) << child.Transcript();
    child.Signal(signalNumber);
    ASSERT_TRUE(child.Ends()) << "still running " << kDeadlineMs << " ms after the signal\n" << child.Transcript();
    // Ended as the signal ends a program, once the window was done.
    EXPECT_EQ(child.EndingSignal(), signalNumber) << child.Transcript();
    if (moment.endSize) {
        EXPECT_EQ(child.EndSize(), moment.endSize(scene)) << child.Transcript();
    }
    CheckAfter(scene, moment.after);
}

TEST(TerminationSignalTest, EachSignalAtEachMomentEndsTheProgramAndKeepsTheEdits)
{
    for (const Moment &moment : Moments()) {
        for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
            SCOPED_TRACE(std::string(moment.name) + ", signal " + std::to_string(signalNumber));
            RunMoment(moment, signalNumber);
        }
    }
}

TEST(TerminationSignalTest, ASecondSignalEndsTheProgramAtOnceAndTheEditsAreOfferedLater)
{
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        Scene scene;
        Child child({"--hold", "save", "--slow", "--open", Arg(scene.Long()), "--edit", "--save-to",
                     Arg(scene.SavedTo())},
                    scene.Environment());
        ASSERT_TRUE(child.WaitFor(QStringLiteral("save"))) << child.Transcript();
        ASSERT_TRUE(child.WaitFor(QStringLiteral("progress"))) << child.Transcript();
        child.Signal(signalNumber);
        // The window has closed and the save goes on, slowly.
        ASSERT_TRUE(child.WaitFor(QStringLiteral("closed"))) << child.Transcript();
        child.Signal(signalNumber);
        ASSERT_TRUE(child.Ends()) << child.Transcript();
        EXPECT_EQ(child.EndingSignal(), signalNumber);
        // Cut short: the window's loop never ended, the save replaced
        // nothing, and the edits wait for the next start.
        EXPECT_EQ(child.EndSize(), -1) << child.Transcript();
        EXPECT_FALSE(fs::exists(scene.SavedTo()));
        using Offer = std::pair<std::string, unsigned char>;
        EXPECT_EQ(scene.Offered(), (std::vector<Offer>{{scene.Long().string(), kEditedLong}}));
    }
}

// The program itself, signalled once the open of the file named at start
// has begun: whether the signal finds the open or the loop after it, the
// program ends by it and leaves no document behind.
TEST(TerminationSignalTest, TheProgramEndsByTheSignalDuringItsFirstOpen)
{
    Scene scene;
    Child program({Arg(scene.Long())}, scene.Environment(), QStringLiteral(QUORVANE_APP));
    QElapsedTimer waited;
    waited.start();
    while (scene.LeftBehind().empty() && program.Running() && waited.elapsed() < kDeadlineMs)
        program.Pause();
    ASSERT_FALSE(scene.LeftBehind().empty()) << "no document was begun\n" << program.Transcript();
    program.Signal(SIGTERM);
    ASSERT_TRUE(program.Ends()) << "still running " << kDeadlineMs << " ms after the signal\n" << program.Transcript();
    EXPECT_EQ(program.EndingSignal(), SIGTERM);
    EXPECT_EQ(scene.LeftBehind(), std::vector<std::string>{});
}

// A signal at the start, while large leftovers are compared with their
// files (each proven equal goes) or while the note on a passed-over state
// folder is up before that, ends the program soon, by that signal, instead
// of after all the comparisons: those not yet proven equal stay, whole, for
// the next start.
TEST(TerminationSignalTest, TheStartsComparisonOfLargeLeftoversStopsForASignal)
{
    // Sparse, so they take no room: each comparison still reads them whole.
    constexpr std::uintmax_t kLeftoverSize = std::uintmax_t{64} << 20;
    constexpr int kLeftovers = 8;
    const struct {
        const char *name;
        bool stateFolderOpen; // the leftovers lie in the fallback, and a note says why
    } cases[] = {
        {"during the comparison", false},
        {"during the note on the state folder", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        const fs::path image = scene.Long().parent_path() / "large.bin";
        std::ofstream(image, std::ios::binary).put('\0');
        fs::resize_file(image, kLeftoverSize);
        const fs::path documents = c.stateFolderOpen ? scene.Fallback() : scene.Documents();
        const DocumentFolder folder = DocumentFolder::At(documents.string());
        ASSERT_TRUE(folder.Usable()) << folder.Problem();
        const RecoveryRecord record{image.string(), IdentityOfFile(image.string()), false};
        for (std::uint32_t tick = 1; tick <= kLeftovers; ++tick) {
            std::string path;
            FileStream document = folder.CreateDocument(tick, path);
            document.SetSize(static_cast<std::int64_t>(kLeftoverSize));
            ASSERT_EQ(DocumentFolder::WriteRecord(path, RecordText(record)), 0);
        }
        if (c.stateFolderOpen) {
            fs::create_directories(scene.Documents());
            fs::permissions(scene.Documents(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
        }
        const auto documentsLeft = [&] {
            const auto names = testing::NamesIn(documents);
            return std::ranges::count_if(names, [](const std::string &name) { return name.ends_with(".QHTF"); });
        };

        Child child({}, scene.Environment());
        if (c.stateFolderOpen) {
            ASSERT_TRUE(child.WaitFor(QStringLiteral("box The folder "))) << child.Transcript();
        } else {
            QElapsedTimer waited;
            waited.start();
            while (documentsLeft() == kLeftovers && child.Running() && waited.elapsed() < kDeadlineMs)
                child.Pause();
            ASSERT_LT(documentsLeft(), kLeftovers) << "no leftover was compared\n" << child.Transcript();
        }
        child.Signal(SIGTERM);
        ASSERT_TRUE(child.Ends()) << "still running " << kDeadlineMs << " ms after the signal\n" << child.Transcript();
        EXPECT_EQ(child.EndingSignal(), SIGTERM) << child.Transcript();
        // The comparison stopped, or never began: the rest is there, whole.
        const auto left = documentsLeft();
        if (c.stateFolderOpen) {
            EXPECT_EQ(left, kLeftovers);
        } else {
            EXPECT_GT(left, 0) << "every leftover was compared before the signal was heeded";
        }
        std::printf("%s: left for the next start: %d of %d\n", c.name, static_cast<int>(left), kLeftovers);
        for (const std::string &name : testing::NamesIn(documents)) {
            if (name.ends_with(".QHTF")) {
                EXPECT_EQ(fs::file_size(documents / name), kLeftoverSize) << name;
            }
        }
        // The next start proves them equal and clears them away.
        EXPECT_TRUE(CollectLeftovers(folder).empty());
        EXPECT_EQ(documentsLeft(), 0);
    }
}

} // namespace
} // namespace quorvane
