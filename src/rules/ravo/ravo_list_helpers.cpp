#include "rules/ravo/ravo.h"

#include "core/ediv/ediv.h"
#include "core/ediv/ediv_amount.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/amounts.h"
#include "platform/forms/list_view.h"
#include "platform/forms/mouse_pointer.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>
#include <optional>
#include <vector>

namespace wd {

namespace ravo_list_helpers {

constexpr int kPassoPagina = 8;

// The texts of every column but the accumulating one: rows with equal
// texts (letter case significant) are one row.
QStringList chaveDaLinha(const forms::ListView &lista, int item, int colunas, int acumuladora)
{
    QStringList chave;
    chave.reserve(colunas);
    for (int c = 0; c < colunas; ++c)
        if (c != acumuladora)
            chave << (c == 0 ? lista.text(item) : lista.subItem(item, c));
    return chave;
}

// Totals under a thousand million: their texts always fit the 18 places of
// the quantity's field, so none is ever cut.
constexpr qint64 kLimiteSimples = qint64(1000000000) * Currency::Scale;

// A quantity in ten-thousandths when its text is plain: digits, ',' anywhere,
// one '.' between digits and at most `casas` decimals; what the general parse
// gives for it. Anything else is left to that parse.
std::optional<qint64> quantidadeSimples(QStringView texto, int casas)
{
    qint64 valor = 0;
    bool digitos = false;
    int decimais = -1;
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if (u == u',')
            continue;
        if (u == u'.') {
            if (decimais >= 0 || !digitos)
                return std::nullopt;
            decimais = 0;
            continue;
        }
        if (u < u'0' || u > u'9' || (decimais >= 0 && ++decimais > casas))
            return std::nullopt;
        valor = valor * 10 + (u - u'0');
        digitos = true;
        if (valor >= kLimiteSimples)
            return std::nullopt;
    }
    if (!digitos || decimais == 0)
        return std::nullopt;
    for (int d = std::max(decimais, 0); d < 4; ++d)
        valor *= 10;
    return valor < kLimiteSimples ? std::optional<qint64>(valor) : std::nullopt;
}

// The text FDNum writes for a total with ',' and '.', trimmed (the field of
// 18 places never cuts a total under the limit).
QString textoQuantidade(Currency total, int decimais)
{
    return ediv_format::fdNumSemPreenchimento(total, decimais, 3, u",", u".");
}

QString somaQuantidades(const QString &a, const QString &b)
{
    const Currency total = TextoParaValor(a, QStringLiteral(","), QStringLiteral("."))
                           + TextoParaValor(b, QStringLiteral(","), QStringLiteral("."));
    return textoQuantidade(total, parametrosGerais().gCasasDecimaisQuant);
}

// A group's kept row and, while all its texts are plain, its exact total
// (the texts written after each addition would only repeat it).
struct GrupoAcumulado {
    int item;
    qint64 total = 0;
    bool somado = false;
    bool simples = false;
};

} // namespace ravo_list_helpers

Variant Ravo::lvw_AcumularColuna(forms::ListView &lvwListita, int intColunaAcumuladora)
{
    using namespace ravo_list_helpers;
    forms::SavedMousePointer ampulheta(forms::MousePointer::Hourglass);
    const int chaveOrdenacao = lvwListita.sortKey();
    // Sorted by a column of the group's own texts, a group's rows keep their
    // order (the sort is stable): merged first, only the kept rows are sorted.
    const bool ordenaDepois = chaveOrdenacao != intColunaAcumuladora;
    if (!ordenaDepois)
        lvwListita.setSorted(true);
    const int colunas = lvwListita.columnHeaderCount();
    const int linhas = lvwListita.itemCount();
    const int decimais = qBound(0, parametrosGerais().gCasasDecimaisQuant, 6);
    const int casas = std::min(decimais, 4);
    // One pass grouping the rows, each group added up in list order; its text
    // is the one written after each addition, as a merge of two rows would.
    QHash<QStringList, size_t> grupoDe;
    std::vector<GrupoAcumulado> grupos;
    std::vector<int> aRemover;
    // A list of one row keeps it as it is.
    for (int item = 1; linhas > 1 && item <= linhas; ++item) {
        const QStringList chave = chaveDaLinha(lvwListita, item, colunas, intColunaAcumuladora);
        const auto it = grupoDe.constFind(chave);
        if (it == grupoDe.cend()) {
            grupoDe.insert(chave, grupos.size());
            grupos.push_back({item});
            continue;
        }
        GrupoAcumulado &g = grupos[*it];
        const QString parcela = lvwListita.subItem(item, intColunaAcumuladora);
        if (!g.somado) {
            const auto primeira = quantidadeSimples(lvwListita.subItem(g.item, intColunaAcumuladora), casas);
            g.somado = true;
            g.simples = primeira.has_value();
            g.total = primeira.value_or(0);
        }
        const auto valor = g.simples ? quantidadeSimples(parcela, casas) : std::nullopt;
        if (valor && *valor < kLimiteSimples - g.total) {
            g.total += *valor;
        } else {
            const QString actual = g.simples ? textoQuantidade(Currency::fromScaled(g.total), decimais)
                                             : lvwListita.subItem(g.item, intColunaAcumuladora);
            lvwListita.setSubItem(g.item, intColunaAcumuladora, somaQuantidades(actual, parcela));
            g.simples = false;
        }
        aRemover.push_back(item);
    }
    for (const GrupoAcumulado &g : grupos)
        if (g.somado && g.simples)
            lvwListita.setSubItem(g.item, intColunaAcumuladora, textoQuantidade(Currency::fromScaled(g.total), decimais));
    lvwListita.removeItems(aRemover);
    if (ordenaDepois)
        lvwListita.setSorted(true);
    else
        lvwListita.setSortKey(chaveOrdenacao);
    lvwListita.refresh();
    QCoreApplication::processEvents();
    return {};
}

QString Ravo::lvw_Gerar_SQL_str(forms::ListView &lvwListta, const QString &strCampo, const QString &strAspaAdicional,
                                bool blnParaCabListagem, int intColunaChave)
{
    if (!lvwListta.checkboxes())
        return {};
    QString out;
    const QString separador = strCampo.trimmed().isEmpty() ? QStringLiteral("/") : strCampo;
    for (int item = 1; item <= lvwListta.itemCount(); ++item) {
        if (!lvwListta.isChecked(item))
            continue;
        const QString chave = intColunaChave == 0 ? lvwListta.text(item) : lvwListta.subItem(item, intColunaChave);
        if (blnParaCabListagem) {
            out = out.trimmed().isEmpty() ? chave : out + separador + chave;
            continue;
        }
        // The key stays one literal at every level: inside the outer
        // literal, the additional quote's literal doubles it once more.
        QString literal = QString(chave).replace(QLatin1Char('\''), QStringLiteral("''"));
        if (strAspaAdicional == QLatin1String("'"))
            literal.replace(QLatin1Char('\''), QStringLiteral("''"));
        out += (out.isEmpty() ? QStringLiteral(" And (") : QStringLiteral(" or ")) + strCampo + QStringLiteral("='")
               + strAspaAdicional + literal + strAspaAdicional + QLatin1Char('\'');
    }
    if (!out.isEmpty() && !blnParaCabListagem)
        out += QStringLiteral(") ");
    return out;
}

Variant Ravo::lvw_SaltaPagina(forms::ListView &lvwListex, int intRegistosSalta, const QString &strSinal)
{
    using namespace ravo_list_helpers;
    Q_UNUSED(intRegistosSalta); // the step is always a page of 8 rows
    QCoreApplication::processEvents();
    lvwListex.setFocus();
    const int actual = lvwListex.selectedItem();
    const int linhas = lvwListex.itemCount();
    if (actual == 0 || linhas == 0)
        return {};
    int nova = 0;
    if (strSinal == QLatin1String("-"))
        nova = actual <= kPassoPagina ? 1 : actual - kPassoPagina;
    else if (strSinal == QLatin1String("+"))
        nova = actual + kPassoPagina > linhas ? linhas : actual + kPassoPagina;
    if (nova == 0)
        return {};
    lvwListex.setSelected(nova, true);
    lvwListex.ensureVisible(nova);
    return {};
}

} // namespace wd
