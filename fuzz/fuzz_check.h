#pragma once
// A broken property inside a fuzz target. Under libFuzzer the exception
// escapes and aborts the run, which saves the input; the corpus replay tests
// catch it and report the failed property.
#include <stdexcept>
#include <string>

namespace quorvane::fuzz {

struct PropertyFailure : std::logic_error {
    using std::logic_error::logic_error;
};

inline void Check(bool holds, const char *what)
{
    if (!holds)
        throw PropertyFailure(what);
}

} // namespace quorvane::fuzz
