#pragma once
// Registers the screens between runs that the hall opens by name: JellyPanel (heroes), ShopPanel,
// TicketPanel (the ticket counter), and the developer's GMPanel. A name registered before (a
// stand-in of a test) is kept.
void RegisterMetaScreens();
