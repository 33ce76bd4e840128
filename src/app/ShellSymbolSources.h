#pragma once
// The "$" words of layout and data conditions that only the shell can
// answer: "$offers.doWeHaveOffers" ("true" while a timed offer of the shop
// runs, else "false"; any other key of "offers" is empty). The application
// registers them when it is made; registering again changes nothing.

void registerShellSymbolSources();
