#pragma once
// Where the tests find the tree's test data, the fuzz corpus and the
// command-line program, as the build configured them. QUORVANE_TEST_DATA,
// QUORVANE_FUZZ_CORPUS and QUORVANE_CLI name these functions. The paths come
// from one compiled file rather than from -D options on every test file:
// ccache keys a compile that uses a precompiled header on its -D options, so
// paths of the tree there would keep another clone from reusing any of them.

namespace quorvane::testing {

[[nodiscard]] const char *TestDataFolder();
[[nodiscard]] const char *FuzzCorpusFolder();
[[nodiscard]] const char *CliProgram();

} // namespace quorvane::testing
