// Every engine test runs with headless audio, also those that only bring the
// sound manager up on the way to something else.

#include "support/HeadlessAudio.h"

namespace {

const bool s_bHeadless = [] {
    test::UseHeadlessAudio();
    return true;
}();

} // namespace
