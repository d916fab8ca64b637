// Registers the SDK layer's component types with the template loader, and drops the SDK's
// process state (tests, program exit).
#pragma once

namespace tr {

void RegisterSdkComponents();
// After the host has stopped: forgets the SDK's initialisation, the bridge, the dispatcher's
// queue and the facade flags, so the next use starts as a new run would.
void ResetSdkStatics();

}  // namespace tr
