/*
 * Hands out paths from macros that the build must define for this file.
 */
#include "support/build_paths.h"

namespace quorvane::testing {

const char *TestDataFolder() { return QUORVANE_TEST_DATA_PATH; }
const char *FuzzCorpusFolder() { return QUORVANE_FUZZ_CORPUS_PATH; }
const char *CliProgram() { return QUORVANE_CLI_PATH; }

} // namespace quorvane::testing
