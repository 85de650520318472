/*
 * Guards the length of an exchange list and writes its rows, field by field, into a message
 * through EscritaMensagem.
 */
#include "exchange/lists/lista_troca.h"

#include "platform/runtime/rt_error.h"

namespace wd::exchange {

void verificaTamanhoLista(const ListaTroca &lista, int maximo, const QString &codigo)
{
    // A list of exactly maximo rows still passes.
    if (lista.size() > maximo)
        throw RtError(rterr::Overflow, QStringLiteral("A lista tem %1 linhas e a mensagem %2 só pode levar %3: a "
                                                      "mensagem não foi enviada.")
                                           .arg(lista.size())
                                           .arg(codigo)
                                           .arg(maximo));
}

void escreveLinhaLista(EscritaMensagem &m, const LinhaLista &linha, int numero, int ultimoSubItem)
{
    // Column 0 is the row's own text; the others are sub-items, empty when the row is short, so
    // short rows still write all their fields.
    const auto celula = [&](int coluna) {
        return Valor{Variant(coluna == 0 ? linha.texto : linha.subItem(coluna)), Origem::daLista(numero, coluna)};
    };
    m.campo(celula(0), 15, "E").campo(celula(1), 50, "E").campo(celula(2), 20, "D");
    for (int k = 3; k <= 7; ++k)
        m.campo(celula(k), 20, "E");
    // Writes nothing when ultimoSubItem is below 8.
    for (int k = 8; k <= ultimoSubItem; ++k)
        m.campo(celula(k), 20, "D");
}

} // namespace wd::exchange
