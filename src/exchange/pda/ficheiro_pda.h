#pragma once

// The handheld tables files: the field writer, section A, the section run
// driven by a section's table, and the file written once in Windows-1252.

#include "exchange/pda/seccoes_pda.h"
#include "platform/db/ado/connection.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace wd::exchange::pda {

// Every field of every line goes through one field writer: the value's default text (a Null is
// RtError 94), refused when it holds a character outside Windows-1252,
// trimmed and filled by Zerar with blanks to the width on the side the field
// gives; a longer value is written whole. Section A's decimals are the
// leading number of their text, written plainly with no fill ("0" when the
// text does not begin with one).

// Section A: the line of the salesman's PDA_Config row, or "" without one.
QString seccaoConfig(const ado::Connection &conn, const QString &vendedor);

// The section run: the salesman's rows counted (for the caption and the main
// window's bar), the caption shown through passo, then one line per row of
// the section's query appended to texto. Every section appends to the one
// text of the file (the bonuses and their tiers thus share theirs).
using PassoProgresso = std::function<void(const QString &legenda)>;
void seccao(const SeccaoPDA &s, const QString &vendedor, const ado::Connection &conn, const PassoProgresso &passo,
            QString &texto);

// The file's bytes: Windows-1252, one byte a character (RtError 5 for a
// character outside the page).
QByteArray bytesDoFicheiro(const QString &texto);
// Writes the file whole or not at all, replacing one of the same name; a
// folder that does not exist or refuses it is RtError 76.
void escreveFicheiro(const QString &caminho, const QString &texto);

} // namespace wd::exchange::pda
