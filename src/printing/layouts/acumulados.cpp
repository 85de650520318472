/*
 * Keeps running column totals in Acumulados and prints them as a captioned row.
 * Converte_Totais_Cambio takes one amount at a time, finds or creates its entry, converts and
 * rounds the amount, then adds it. The new entry also stores position, font and number format, and
 * Imprime_Acumulados later draws a section's entries from these alone. Neither function resets a
 * total, so printing leaves the sums ready to go on growing.
 */
#include "printing/layouts/print_doc_2004.h"

#include "core/ediv/ediv.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/amounts.h"
#include "core/session/session_state.h"
#include "printing/device/c_printer.h"
#include "printing/layouts/erros_passados.h"
#include "pricing/calculos.h"
#include "rules/listview/currency_conversion.h"
#include "rules/listview/text_completion.h"

namespace wd::printing::layouts {

void PrintDoc_2004::Converte_Totais_Cambio(qint16 PosDoc, const QString &Coluna, qint16 x, qint16 comprimento,
                                           qint16 align, const QString &fname, qint16 fsize, bool fbold,
                                           bool fitalic, bool funderline, qint32 fcolor, const QString &sepmil,
                                           const QString &sepdec, qint16 decimais, qint16 convcamb,
                                           const QString &Cambio, Currency valor)
{
    // Column and section form the key together, so the same column in two sections keeps two
    // totals. Trimming and lower case make " ID7" and "id7" one key.
    const QString chave = Coluna.trimmed().toLower();
    CampoLinha *total = nullptr;
    for (CampoLinha &entrada : Acumulados) {
        if (entrada.Coluna == chave && entrada.PosDoc == PosDoc) {
            total = &entrada;
            break;
        }
    }
    if (!total) {
        // The first total takes the empty entry the run starts with.
        if (Acumulados.empty() || !Acumulados.back().Coluna.isEmpty())
            Acumulados.emplace_back();
        // Taken after any emplace_back, which may move the vector's elements. The layout set below
        // comes from the first amount of the key; later calls change only Total.
        total = &Acumulados.back();
        total->PosDoc = PosDoc;
        total->Coluna = chave;
        total->x = x;
        total->comprimento = comprimento;
        total->align = align;
        total->fname = fname;
        total->fsize = fsize;
        total->fbold = fbold;
        total->fitalic = fitalic;
        total->funderline = funderline;
        total->fcolor = fcolor;
        total->sepmil = sepmil;
        total->sepdec = sepdec;
        total->decimais = decimais;
        total->convcamb = convcamb;
        total->Cambio = Cambio;
    }
    // Converted by what this amount's field asks, not by what the entry keeps.
    if (convcamb == 1) {
        // A failure in here leaves valor as it came, so the unconverted amount is still added.
        // moeda is a local copy, which keeps the caller's Cambio unchanged.
        passaErro([&] {
            QString moeda = Cambio;
            if (decimais <= 4) {
                valor = pricing::Converte_Valor_Cambio(valor, moeda, QStringLiteral("-"));
            } else {
                const rules::CurrencyCodes codigos{parametrosGerais().gCambioDefeito, parametrosGerais().gCambioEuro};
                const Variant seis = rules::ConverteCambio_SEIS_Decimais(Variant(valor), moeda, QStringLiteral("-"),
                                                                          gConnEmpresa(), codigos);
                if (!seis.isEmpty())
                    valor = seis.toCurrency();
            }
        });
    }
    // Each amount is rounded before it is added, so the total matches the printed rows: with 2
    // decimals and rounding to nearest, 1.234 and 2.344 add as 1.23 + 2.34 = 3.57, not 3.58.
    passaErro([&] {
        if (decimais <= 4)
            total->Total = total->Total + ArredondaValor(valor, decimais, 1);
        else
            total->Total = total->Total + Currency::fromDouble(ArredondaValorDbl(valor.toDouble(), decimais, 1));
    });
}

bool PrintDoc_2004::Imprime_Acumulados(cPrinter &p, qint16 y, qint16 seccao, const QString &legenda)
{
    bool encontrou = false;
    const CampoLinha *maisEsquerda = nullptr;
    qint16 menor = 32765;
    for (const CampoLinha &t : Acumulados) {
        if (t.PosDoc != seccao)
            continue;
        // The strict comparison keeps the first entry when two share the same x.
        if (t.x < menor) {
            menor = t.x;
            maisEsquerda = &t;
        }
        QString texto;
        if (t.decimais > 4) {
            Variant valor(t.Total);
            texto = rules::Formata_Texto_Valor(valor, t.decimais, true);
        } else if (!t.sepmil.trimmed().isEmpty() && !t.sepdec.trimmed().isEmpty()) {
            texto = gEDiv().FDNum(t.Total, t.decimais, 1, 0, t.sepmil, t.sepdec);
        } else {
            texto = gEDiv().FDNum(t.Total, t.decimais, 1, 0, QStringLiteral("SSM"), t.sepdec);
        }
        texto = texto.trimmed();
        p.PFont(t.fname, t.fsize, t.fbold, t.fitalic, t.funderline);
        p.PColor(t.fcolor);
        switch (t.align) {
        case 0:
            p.L(Variant(texto), y, t.x, double(t.comprimento), std::nullopt, false, true);
            break;
        case 1:
            p.r(Variant(texto), y, t.x, double(t.comprimento), std::nullopt, false);
            break;
        // Here x is the right edge: x 100 and comprimento 40 centre the text between 60 and 100.
        case 2:
            p.c(Variant(texto), y, double(t.x) - double(t.comprimento), double(t.x), std::nullopt, false);
            break;
        default:
            break;
        }
        // Set even when align matched no case and nothing was drawn: the result tells that the
        // section has totals.
        encontrou = true;
    }
    if (maisEsquerda) {
        // The loop leaves the font and colour of the last entry drawn, so the caption sets those
        // of the leftmost one again.
        p.PFont(maisEsquerda->fname, maisEsquerda->fsize, maisEsquerda->fbold, maisEsquerda->fitalic,
                maisEsquerda->funderline);
        p.PColor(maisEsquerda->fcolor);
        // The caption starts 50 units left of the leftmost total, but not before 0: x 120 gives
        // 70, x 30 gives 0.
        const qint32 coluna = maisEsquerda->x - 50;
        p.L(Variant(legenda), y, coluna < 0 ? 0 : coluna);
    }
    return encontrou;
}

} // namespace wd::printing::layouts
