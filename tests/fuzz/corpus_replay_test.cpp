// Every checked-in fuzz input, crashes found earlier included, replayed
// through its target as an ordinary test.
#include "fuzz_check.h"
#include "fuzz_targets.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

namespace {

using Target = int (*)(const std::uint8_t *, std::size_t);

// The name serves twice, as the subfolder of the corpus and as the suffix of the test's name, so
// it may hold only letters, digits and underscores.
struct Corpus {
    const char *name;
    Target target;
};

const Corpus kCorpora[] = {
    {"number_text", quorvane::fuzz::NumberText},
    {"profile_reader", quorvane::fuzz::ProfileReader},
    {"field_index", quorvane::fuzz::FieldIndex},
    {"document_edits", quorvane::fuzz::DocumentEdits},
};

class CorpusReplay : public ::testing::TestWithParam<Corpus> {};

TEST_P(CorpusReplay, EveryInputKeepsItsProperties)
{
    const std::filesystem::path dir = std::filesystem::path(QUORVANE_FUZZ_CORPUS) / GetParam().name;
    // Stops here when the folder is missing, because the directory_iterator below would throw.
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    int replayed = 0;
    for (const auto &entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream file(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> input{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        // A broken property is recorded under the file's name and the loop goes on, so one run
        // reports each input that fails this way. Any other exception ends the test for this
        // corpus.
        try {
            GetParam().target(input.data(), input.size());
        } catch (const quorvane::fuzz::PropertyFailure &failure) {
            ADD_FAILURE() << entry.path().filename() << ": " << failure.what();
        }
        ++replayed;
    }
    // Without this check an empty folder would pass with nothing replayed.
    EXPECT_GT(replayed, 0) << "empty corpus " << dir;
}

INSTANTIATE_TEST_SUITE_P(Fuzz, CorpusReplay, ::testing::ValuesIn(kCorpora),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
