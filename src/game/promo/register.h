// Component types, click actions and the splash scene of the cross-promotion and rating views.
#pragma once

namespace tr {
void RegisterPromoComponents();
}
