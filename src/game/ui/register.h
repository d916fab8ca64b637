// Registers the panel framework's and the currency bar's component types.
#pragma once

namespace tr {
void RegisterUiPanelComponents();
}
