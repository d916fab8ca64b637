/*
 * Keeps the pointer to the clock that Time reads; a clock passed to Use is not owned and must
 * outlive its use.
 */
#include "engine/core/time.h"

namespace tr {

namespace {
FrameClock g_default;
FrameClock* g_clock = &g_default;
}  // namespace

bool Time::inFixedStep = false;

FrameClock& Time::clock() { return *g_clock; }
void Time::Use(FrameClock* c) { g_clock = c ? c : &g_default; }

}  // namespace tr
