#pragma once
// Benchmarks measured against a peer. A pair is named once, beside its two
// benchmarks; the run ends with a table of the ratios, since absolute times on
// a shared machine say little.

namespace bench {

// Pairs group/ours with group/peer, the names the two benchmarks are
// registered under. The table shows how many times as fast ours ran (the
// peer's time over ours) against the goal; a goal of 0 sets none. Returns true, for a static initialiser.
bool ComparePeers(const char* group, const char* ours, const char* peer, double goal);

} // namespace bench
