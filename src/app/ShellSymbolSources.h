#pragma once
// The "$" words of layout and data conditions that only the shell can
// answer: "$offers.doWeHaveOffers" ("true" while a timed offer of the shop
// runs, else "false"; any other key of "offers" is empty); "$layout.<file>"
// ("true" when that layout file ships, so a button whose box or screen is
// not shipped yet can hide itself); "$links.any" ("true" when the current
// language's texts carry links to open). The application registers them
// when it is made; registering again changes nothing.

void registerShellSymbolSources();
