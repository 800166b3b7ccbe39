#pragma once
// Everything after this include rounds as the terrain area rounds (no fused
// multiply-add), so that code a test computes beside the area's gives its bits.

#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif
