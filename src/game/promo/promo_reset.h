// Forgets the cross-promotion state that lives in statics (scene teardown, tests).
#pragma once

namespace tr {
void ResetPromoStatics();
}
