#pragma once
// What the card payment dialog offers: one payable month of one credit card, from the billing
// table.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Billing.h"

namespace kov {

struct CardPayItem {
    std::u16string card;
    std::int32_t amount = 0;
    std::u16string text;  // as the list shows it: "05/25  <card>  120,000원"
};

// Every billing month of every card that has purchases billed in it, month position by month
// position and, within one, card by card in payDay order (billing is sorted so, in place).
std::vector<CardPayItem> CardPayItems(std::vector<CardBilling>& billing);

}  // namespace kov
