#pragma once
// The icons a party is tagged with in the lists, codes 0 ("Neutre") to 14
// ("List"), carried as resources.

class QIcon;

namespace tiers {

inline constexpr int kNbIcones = 15;
// An empty icon for a code outside 0 to 14.
QIcon IconeTiers(int Code);

} // namespace tiers
