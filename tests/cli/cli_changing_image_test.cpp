// quorvane-cli over an image that another program rewrites or cuts while it
// is read: the run never dies of it and never prints or writes a mix of two
// versions as a success.

#include "cli/cli_fixture.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace quorvane {
namespace {

constexpr std::size_t kImageSize = 3'000'000;
constexpr std::size_t kStride = 6000;
constexpr off_t kCut = kImageSize / 3;

// Two versions that differ in every record's place, length and bytes, so
// that any mix of them lists and exports differently from both.
Bytes Version(bool second)
{
    FieldImageBuilder b(kImageSize);
    for (std::size_t id = 1; id * kStride < kImageSize; ++id) {
        const Bytes data(second ? 16 : 32, second ? 0xBB : 0xAA);
        b.Record(id * kStride + (second ? 8 : 0), static_cast<std::uint32_t>(id), second ? 0x0F : 0x1F, data);
    }
    return b.Take();
}

// How the other program writes: keeping the file open all along, or
// opening it for each version and resting a little between versions.
enum class Writer { HoldsItOpen, OpensItForEachVersion };

class CliChangingImageTest : public CliTest, public ::testing::WithParamInterface<Writer> {
protected:
    // Writes the two versions over the image in turn, in place, cutting it
    // to its first third before every third one, until stopped. Each version
    // goes in one call, so that the file holds only whole versions or a
    // version's first third whenever no call is under way: a run that reads
    // while nothing writes may well print one of those.
    void StartRewriting(Writer writer)
    {
        m_writer = std::jthread([this, writer](std::stop_token stop) {
            const bool holds = writer == Writer::HoldsItOpen;
            int fd = holds ? ::open(m_image.c_str(), O_WRONLY | O_CLOEXEC) : -1;
            for (int round = 0; !stop.stop_requested(); ++round) {
                if (!holds)
                    fd = ::open(m_image.c_str(), O_WRONLY | O_CLOEXEC);
                ASSERT_GE(fd, 0);
                const Bytes &bytes = m_versions[round % 2];
                if (round % 3 == 0) {
                    ASSERT_EQ(::ftruncate(fd, kCut), 0);
                }
                ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
                if (!holds) {
                    ::close(fd);
                    std::this_thread::sleep_for(std::chrono::milliseconds(3));
                }
            }
            if (holds)
                ::close(fd);
        });
    }

    const Bytes m_versions[2] = {Version(false), Version(true)};
    std::jthread m_writer;
};

TEST_P(CliChangingImageTest, ARewrittenOrCutImageGivesOneWholeVersionOrAChangedError)
{
    // What each command gives for each state the file can rest in.
    std::vector<fs::path> states;
    for (const Bytes &version : m_versions) {
        for (const std::size_t size : {version.size(), static_cast<std::size_t>(kCut)}) {
            states.push_back(m_dir / ("state" + std::to_string(states.size()) + ".bin"));
            Save(states.back(), Bytes(version.begin(), version.begin() + static_cast<std::ptrdiff_t>(size)));
        }
    }
    const auto out = m_dir / "out.TXT";
    const struct {
        const char *name;
        std::vector<std::string> args; // the image's path follows
        bool toFile;
    } commands[] = {
        {"list", {"list"}, false},
        {"extract", {"extract"}, false},
        {"extract to a file", {"extract", "-o", out.string()}, true},
    };
    std::vector<std::string> expected[std::size(commands)];
    for (std::size_t k = 0; k < std::size(commands); ++k) {
        for (const auto &state : states) {
            auto args = commands[k].args;
            args.push_back(state.string());
            const auto outcome = Run(args);
            ASSERT_EQ(outcome.status, 0) << outcome.err;
            expected[k].push_back(commands[k].toFile ? Slurp(out) : outcome.out);
        }
        ASSERT_NE(expected[k][0], expected[k][2]);
    }

    Save(m_image, m_versions[0]);
    StartRewriting(GetParam());
    int whole = 0;
    int refused = 0;
    for (int run = 0; run < 60; ++run) {
        const std::size_t k = static_cast<std::size_t>(run) % std::size(commands);
        SCOPED_TRACE(std::string(commands[k].name) + ", run " + std::to_string(run));
        fs::remove(out);
        auto args = commands[k].args;
        args.push_back(m_image.string());
        const auto outcome = Run(args);
        ASSERT_TRUE(outcome.status == 0 || outcome.status == 2) << "status " << outcome.status << ": " << outcome.err;
        if (outcome.status == 0) {
            const std::string got = commands[k].toFile ? Slurp(out) : outcome.out;
            ASSERT_TRUE(std::ranges::find(expected[k], got) != expected[k].end()) << "a mix of both versions";
            ++whole;
        } else {
            EXPECT_EQ(outcome.out, "");
            EXPECT_NE(outcome.err.find("changed while it was read"), std::string::npos) << outcome.err;
            EXPECT_FALSE(commands[k].toFile && fs::exists(out));
            ++refused;
        }
    }
    m_writer = {};
    std::printf("whole: %d, refused: %d\n", whole, refused);
}

INSTANTIATE_TEST_SUITE_P(Writers, CliChangingImageTest,
                         ::testing::Values(Writer::HoldsItOpen, Writer::OpensItForEachVersion), [](const auto &info) {
                             return info.param == Writer::HoldsItOpen ? "HoldsItOpen" : "OpensItForEachVersion";
                         });

} // namespace
} // namespace quorvane
