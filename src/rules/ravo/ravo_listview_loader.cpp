#include "rules/ravo/ravo.h"
#include "rules/ravo/ravo_reads.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/session_state.h"
#include "platform/db/ado/recordset.h"
#include "platform/forms/list_view.h"
#include "platform/forms/mouse_pointer.h"
#include "platform/forms/units.h"
#include "platform/runtime/regional.h"
#include "platform/runtime/rt_error.h"

#include <QHash>
#include <QPoint>

#include <optional>
#include <vector>

namespace wd {

namespace ravo_listview_loader {

// How a typed column shows its value.
enum class Tipo { Nenhum, Quantidade, Preco, Valor, Data };

Tipo tipoDaChave(const QString &key)
{
    const QString k = key.trimmed().toUpper();
    // A hidden sort column is written only with the column it serves.
    if (k.right(14) == QLatin1String("ESPECIAL_ORDER"))
        return Tipo::Nenhum;
    if (k.startsWith(QLatin1String("VALORQ")))
        return Tipo::Quantidade;
    if (k.startsWith(QLatin1String("VALORP")))
        return Tipo::Preco;
    if (k.startsWith(QLatin1String("VALOR")))
        return Tipo::Valor;
    if (k.startsWith(QLatin1String("DATA")))
        return Tipo::Data;
    return Tipo::Nenhum;
}

// "############.#000": no integer digit forced, four decimals, then padded
// with "0" on the left to 12 characters (a longer text stays whole). Written
// straight into its text: a load makes one per amount.
QString textoOrdenacao(Currency amount, QChar separador)
{
    const qint64 scaled = amount.scaled();
    const quint64 magnitude = scaled < 0 ? quint64(-(scaled + 1)) + 1 : quint64(scaled);
    quint64 inteiro = magnitude / 10000;
    const unsigned fraccao = unsigned(magnitude % 10000);
    char16_t digitos[20];
    int quantos = 0;
    for (; inteiro; inteiro /= 10)
        digitos[quantos++] = char16_t(u'0' + inteiro % 10);
    const qsizetype tamanho = (scaled < 0 ? 1 : 0) + quantos + 5;
    QString text(qMax<qsizetype>(12, tamanho), u'0');
    QChar *out = text.data() + (text.size() - tamanho);
    if (scaled < 0)
        *out++ = u'-';
    while (quantos)
        *out++ = QChar(digitos[--quantos]);
    *out++ = separador;
    *out++ = QChar(char16_t(u'0' + fraccao / 1000));
    *out++ = QChar(char16_t(u'0' + fraccao / 100 % 10));
    *out++ = QChar(char16_t(u'0' + fraccao / 10 % 10));
    *out = QChar(char16_t(u'0' + fraccao % 10));
    return text;
}

// The first column whose caption is the key (letter case aside), 0 when none.
int colunaOrdenacao(const forms::ListView &list, const QString &key)
{
    for (int c = 1; c <= list.columnHeaderCount(); ++c)
        if (list.columnText(c).compare(key, Qt::CaseInsensitive) == 0)
            return c;
    return 0;
}

// The column specification's VALOR_Q and VALOR_P keys read as values, and their
// sort columns are not found by the key.
bool semOrdenacao(const QString &key)
{
    const QString k = key.trimmed().toUpper();
    return k.startsWith(QLatin1String("VALOR_Q")) || k.startsWith(QLatin1String("VALOR_P"));
}

} // namespace ravo_listview_loader

Variant Ravo::CarregaLVW_GERAL(forms::ListView &lvwListaView, const QString &strSQLGeral, const QString &strAcciones,
                               bool blnCheckBox, ado::Connection &Connetti)
{
    using namespace ravo_listview_loader;
    if (strSQLGeral.trimmed().isEmpty() || gConnEmpresa().ConnectionString().trimmed().isEmpty())
        return {};
    ravo_reads::useCompanyWhenClosed(Connetti);
    forms::SavedMousePointer hourglass(forms::MousePointer::Hourglass);
    const bool actualiza = strAcciones.compare(QLatin1String("A"), Qt::CaseInsensitive) == 0;
    const bool novo = strAcciones.compare(QLatin1String("N"), Qt::CaseInsensitive) == 0;
    try {
        if (strAcciones.isEmpty())
            lvwListaView.clearItems();
        ado::Recordset rs;
        rs.Open(strSQLGeral, Connetti, ado::adOpenForwardOnly, ado::adLockReadOnly);
        const ParametrosGerais &p = parametrosGerais();
        const int colunas = lvwListaView.columnHeaderCount();
        // The column layout, read once for the whole load.
        struct Coluna {
            QString tag;
            QString key;
            Tipo tipo;
            int ordenacao;
        };
        QList<Coluna> layout;
        for (int c = 1; c <= colunas; ++c) {
            const QString tag = lvwListaView.columnTag(c).trimmed();
            const QString key = lvwListaView.columnKey(c).trimmed();
            const Tipo tipo = key.isEmpty() ? Tipo::Nenhum : tipoDaChave(key);
            const int ordenacao = tipo == Tipo::Nenhum || semOrdenacao(key) ? 0 : colunaOrdenacao(lvwListaView, key);
            layout << Coluna{tag, key, tipo, ordenacao};
        }
        // Fields follow the current row: each is looked up once, at its first use.
        std::vector<std::optional<ado::Field>> campos(std::size_t(colunas) + 1);
        const auto campo = [&](int c) -> const ado::Field & {
            auto &f = campos[std::size_t(c)];
            if (!f)
                f = rs(c == 1 ? lvwListaView.columnTag(1) : layout[c - 1].tag);
            return *f;
        };
        QHash<QString, QString> datas;
        const QChar separador = RegionalSettings::current().decimalSeparator();
        while (!rs.Eof()) {
            int item = 0;
            if (actualiza) {
                item = lvwListaView.selectedItem();
                if (item <= 0)
                    throw RtError::standard(91);
            } else {
                item = lvwListaView.addItem(campo(1).Value().toString());
            }
            for (int c = 2; c <= colunas; ++c) {
                const Coluna &col = layout[c - 1];
                if (col.tag.isEmpty()) {
                    lvwListaView.setCellText(item, c, QString());
                    continue;
                }
                const Variant valor = campo(c).Value();
                if (col.key.isEmpty()) {
                    lvwListaView.setCellText(item, c, valor.toStringOrEmpty());
                    continue;
                }
                QString visivel;
                QString ordem;
                switch (col.tipo) {
                case Tipo::Nenhum:
                    continue;
                case Tipo::Data: {
                    ordem = valor.toString();
                    // Lists repeat their dates: each is read once per load.
                    auto at = datas.constFind(ordem);
                    if (at == datas.cend())
                        at = datas.insert(ordem, gEDiv().GData(ordem));
                    visivel = *at;
                    break;
                }
                default: {
                    const int casas = col.tipo == Tipo::Quantidade ? p.gCasasDecimaisQuant
                                      : col.tipo == Tipo::Preco    ? p.gCasasDecimaisPreco
                                                                   : p.gCasasDecimais;
                    const Currency amount = valor.toCurrency();
                    visivel = gEDiv().FDNum(amount, casas, 0, 0, QString(), QString()).trimmed();
                    ordem = textoOrdenacao(amount, separador);
                }
                }
                lvwListaView.setCellText(item, c, visivel);
                if (col.ordenacao > 0)
                    lvwListaView.setCellText(item, col.ordenacao, ordem);
            }
            if (novo) {
                lvwListaView.setSelectedItem(item);
                lvwListaView.ensureVisible(item);
            }
            if (blnCheckBox)
                lvwListaView.setChecked(item, true);
            rs.MoveNext();
        }
        rs.Close();
    } catch (const std::exception &e) {
        forms::setMousePointer(forms::MousePointer::Default);
        Erros(e, QStringLiteral("Class"), QStringLiteral("Carrega LVW"));
    }
    return {};
}

bool Ravo::lvw_LISTA_Inverte_Check(forms::ListView &LVWlistass, bool blnCom_Rato)
{
    gInverteSeleccao() = false;
    gLigarTodos() = false;
    gDesligarTodos() = false;
    if (m_menuInverte) {
        if (blnCom_Rato) {
            m_menuInverte(nullptr);
        } else {
            // Next to the list, as far in as the first rows.
            const QPoint perto = LVWlistass.mapToGlobal(QPoint(forms::twipsToPixels(800), forms::twipsToPixels(1400)));
            m_menuInverte(&perto);
        }
    }
    const int itens = LVWlistass.itemCount();
    if (gInverteSeleccao())
        for (int i = 1; i <= itens; ++i)
            LVWlistass.setChecked(i, !LVWlistass.isChecked(i));
    if (gLigarTodos()) {
        for (int i = 1; i <= itens; ++i)
            LVWlistass.setChecked(i, true);
    }
    if (gDesligarTodos())
        for (int i = 1; i <= itens; ++i)
            LVWlistass.setChecked(i, false);
    const bool escolhido = gInverteSeleccao() || gLigarTodos() || gDesligarTodos();
    gInverteSeleccao() = false;
    gLigarTodos() = false;
    gDesligarTodos() = false;
    return escolhido;
}

} // namespace wd
