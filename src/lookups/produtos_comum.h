#pragma once

class QWidget;

namespace wd::lookups::pesquisa_produtos {

// The product members' "|" (looked at before any trim): the equivalents
// window searches the rest of the text and its choice, or nothing, lands in
// the box; pending events run and the focus goes to the box. False: the
// text has no "|" and nothing was done.
bool abreEquivalencias(QWidget *TXTtext);

} // namespace wd::lookups::pesquisa_produtos
