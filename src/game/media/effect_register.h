// Registers the effect components with the template loader (and the render components the
// effect templates are made of).
#pragma once
namespace tr {
void RegisterEffectComponents();
}
