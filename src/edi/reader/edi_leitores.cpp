/*
 * Reads single fields out of the fixed-column lines of received invoices and orders, and finds the
 * VAT table code for a product and rate. The two Retorna methods hand their column map to a
 * LeitorEdi, which finds the definition, cuts the columns and converts them as its Leitura says.
 * Partner and product codes go on through the EDI translation and are then looked up in the
 * company's own tables. Errors in reading a field reach the caller, whereas Anexar_TabIva_str
 * reports its own.
 */
#include "edi/edi_facturacao_electronica.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/session/amounts.h"
#include "core/session/session_state.h"
#include "edi/common/edi_consultas.h"
#include "edi/reader/edi_campos.h"
#include "platform/db/ado/recordset.h"
#include "platform/runtime/format.h"
#include "platform/runtime/regional.h"
#include "platform/runtime/rt_error.h"

#include <QDate>
#include <QHash>

#include <algorithm>

namespace wd::edi {

namespace {

// The columns of a field; beyond the end of the line they are missing.
QString colunas(const QString &linha, int inicio, int fim) { return linha.mid(inicio - 1, fim - inicio + 1); }

// An empty text is refused on purpose: all_of alone would accept it, and toInt would then make it
// 0.
bool soAlgarismos(const QString &t)
{
    return !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); });
}

// "20240315" gives "2024-03-15". Nothing is checked, so blank columns give "--".
QString dataDe(const QString &c)
{
    return c.mid(0, 4).trimmed() + u'-' + c.mid(4, 2).trimmed() + u'-' + c.mid(6, 2).trimmed();
}

// The year needs four digits, but month and day may have one after trimming: "2024 315" passes as
// "2024-3-15", without a zero added. A day that does not exist, such as 20230229, gives empty
// text.
QString dataValida(const QString &c)
{
    const QString ano = c.mid(0, 4).trimmed(), mes = c.mid(4, 2).trimmed(), dia = c.mid(6, 2).trimmed();
    if (ano.size() != 4 || !soAlgarismos(ano) || !soAlgarismos(mes) || !soAlgarismos(dia))
        return {};
    if (!QDate(ano.toInt(), mes.toInt(), dia.toInt()).isValid())
        return {};
    return dataDe(c);
}

// The value of n ASCII digits from position i; -1 when one is no digit.
int algarismosAscii(const QString &t, qsizetype i, qsizetype n)
{
    // The caller must make sure that t has at least i + n characters; at() does not check this for
    // it in a release build.
    int v = 0;
    for (qsizetype k = i; k < i + n; ++k) {
        const char16_t c = t.at(k).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + int(c - u'0');
    }
    return v;
}

QString dataExibida(const QString &c)
{
    const QString t = c.trimmed();
    if (t.isEmpty())
        return {};
    // The common case, eight digits of a calendar date, formatted straight:
    // the regional reading of "yyyy-mm-dd" gives the very same text.
    if (t.size() >= 8 && !RegionalSettings::current().dateSeparator().isDigit()) {
        // The length check above keeps these reads inside the text.
        const int ano = algarismosAscii(t, 0, 4), mes = algarismosAscii(t, 4, 2), dia = algarismosAscii(t, 6, 2);
        // A piece with a non-digit came back as -1 and fails here. Years below 100 are left to the
        // general reading as well.
        if (ano >= 100 && mes >= 0 && dia >= 0 && QDate(ano, mes, dia).isValid()) {
            // "20240315" becomes "15-03-2024"; characters after the eighth are ignored.
            const QChar texto[] = {t.at(6), t.at(7), u'-', t.at(4), t.at(5), u'-', t.at(0), t.at(1), t.at(2), t.at(3)};
            return QString(texto, qsizetype(std::size(texto)));
        }
    }
    // Short, odd or impossible dates are left to GData, even with pieces missing: "202403" is
    // passed on as "2024-03-".
    return gEDiv().GData(t.mid(0, 4) + u'-' + t.mid(4, 2) + u'-' + t.mid(6, 2));
}

// Which table the partner's code is looked up in: "C" customers, "F" suppliers.
QString tabelaParceiro(const QString &strCliFor)
{
    const QChar tipo = strCliFor.isEmpty() ? QChar() : strCliFor.at(0).toUpper();
    if (tipo == u'C')
        return QStringLiteral("Clientes");
    if (tipo == u'F')
        return QStringLiteral("Fornece");
    // Unlike the code translation, which answers an unknown letter with empty text, this stops the
    // reading of the field.
    throw RtError(rterr::InvalidProcedureCall,
                  QStringLiteral("Tipo de entidade EDI inválido [%1]: deve ser \"C\" ou \"F\".").arg(strCliFor));
}

// The select of a code in a partner's or the products' table, made once for
// each; the first row only (a received file's lines ask one by one).
const QString &seleccaoCodigo(const QString &tabela, bool semBloqueio)
{
    // One cache for selects with the NoLock hint and one without, each keyed by table name. That
    // name becomes part of the SQL, so it must come from the program, as "Clientes", "Fornece" and
    // "Produtos" do here.
    static QHash<QString, QString> feitas[2];
    QHash<QString, QString> &deste = feitas[semBloqueio ? 1 : 0];
    if (const auto it = deste.constFind(tabela); it != deste.cend())
        return *it;
    // The reference is for immediate use: a later insert into the same cache may move its entries.
    return *deste.insert(tabela, QStringLiteral("Select Top 1 Codigo from ") + tabela
                                     + (semBloqueio ? QStringLiteral(" With (NoLock)") : QString())
                                     + QStringLiteral(" where Codigo=?"));
}

// A code that exists in the table, as the table holds it; empty otherwise.
QString codigoExistente(const QString &tabela, const QString &codigo, bool semBloqueio)
{
    return primeiroValor(gConnEmpresa(), seleccaoCodigo(tabela, semBloqueio), {codigo}).toStringOrEmpty();
}

// Reads one field of a line by a reader's definitions.
class LeitorEdi {
public:
    // The list is held by reference and must outlive the reader, as the static lists of
    // camposFactura and camposEncomenda do.
    LeitorEdi(const QList<CampoEdi> &campos, bool encomenda) : m_campos(campos), m_encomenda(encomenda) {}

    Variant campo(const QString &strCliFor, const QString &strTerceiro, const QString &strTipoLinha,
                  qint32 numero, const QString &linha) const
    {
        // Number and tag must both match, so asking for a header field with a "DET" line gives
        // empty text and no error.
        const auto it = std::find_if(m_campos.begin(), m_campos.end(), [&](const CampoEdi &c) {
            return c.numero == numero && strTipoLinha == QLatin1String(c.etiqueta);
        });
        if (it == m_campos.end())
            return QString();
        const QString c = colunas(linha, it->inicio, it->fim);
        switch (it->leitura) {
        case Leitura::Texto:
            return c.trimmed();
        case Leitura::Texto10:
            return c.trimmed().left(10).trimmed();
        case Leitura::Numero:
            return rt::val(c);
        case Leitura::Data:
            return dataDe(c);
        case Leitura::DataValida:
            return dataValida(c);
        case Leitura::DataExibida:
            return dataExibida(c);
        case Leitura::Valor:
            // The amount is returned as text, where Numero returns a number; callers must not
            // treat the two alike.
            return Variant(TextoParaValor(c, QStringLiteral(","), QStringLiteral("."))).toString();
        case Leitura::Parceiro:
            return parceiro(strCliFor, c.trimmed(), linha);
        case Leitura::Produto:
            return produto(strCliFor, strTerceiro, c.trimmed());
        case Leitura::Produto38:
            // The columns cut above are not used: both factors come from fixed places, in orders
            // too. With 12 in 183-197 and 5 in 135-149 the result is 60.
            return rt::val(colunas(linha, 183, 197)) * rt::val(colunas(linha, 135, 149));
        }
        return QString();
    }

private:
    // The table is chosen first, so an invalid partner type throws before anything is searched.
    QString parceiro(const QString &strCliFor, const QString &ean, const QString &linha) const
    {
        const QString tabela = tabelaParceiro(strCliFor);
        // The order reader lets the translation look at the whole header line.
        const QString codigo =
            gEDI_FacturacaoElectronica().CodigoEAN_to_CodigoGestao_str(strCliFor, ean, m_encomenda ? linha : QString());
        if (codigo.isEmpty())
            return {};
        // The translation reads the EDI tables only; a code that is missing from the partner's own
        // table ends as empty text. Invoices are read with NoLock, orders without.
        return codigoExistente(tabela, codigo, !m_encomenda);
    }

    // Three attempts in order: the product's EAN, the partner's equivalence, and last the received
    // code itself as the company's own.
    QString produto(const QString &strCliFor, const QString &strTerceiro, const QString &colunasProduto) const
    {
        auto &edi = gEDI_FacturacaoElectronica();
        QString codigo = edi.CodigoEAN_to_CodigoGestao_str(QStringLiteral("PRO"), colunasProduto, QString());
        if (codigo.trimmed().isEmpty())
            codigo = edi.Equivalencias_Produtos_str(strCliFor, strTerceiro, colunasProduto);
        if (codigo.trimmed().isEmpty())
            codigo = colunasProduto;
        const QString existente = codigoExistente(QStringLiteral("Produtos"), codigo, !m_encomenda);
        // The mark goes before the last code tried, so callers can tell an unknown product and
        // still see its code: "ABC" comes back as "§§_ABC". After a successful translation to a
        // code absent from Produtos, it is the translated code that is marked.
        return existente.isEmpty() ? QStringLiteral("§§_") + codigo : existente;
    }

    const QList<CampoEdi> &m_campos;
    bool m_encomenda;
};

// A "1" flag of a product kept as text: 1 is set, anything else 0.
int bandeira(const Variant &valor)
{
    // The number itself is returned, cut to an integer: "1" gives 1, "2" gives 2 and a blank gives
    // 0. The TabIva select compares with that value.
    const QString t = valor.toStringOrEmpty().trimmed();
    return t.isEmpty() ? 0 : int(rt::val(t));
}

} // namespace

// A reader is made for each call, which costs little as it holds a reference and a flag. The false
// keeps the header line out of the customer search.
Variant EDI_FacturacaoElectronica::Retorna_Campo_Factura_EDI(const QString &strCliFor, const QString &strTerceiro,
                                                             const QString &strTipoLinha, qint32 strNomeCampo,
                                                             const QString &strConteudoLinha)
{
    return LeitorEdi(camposFactura(), false).campo(strCliFor, strTerceiro, strTipoLinha, strNomeCampo, strConteudoLinha);
}

// The true passes the whole line to the translation, so a customer can also be recognised by a
// code at the column set for it.
Variant EDI_FacturacaoElectronica::Retorna_Campo_Encomenda_EDI(const QString &strCliFor, const QString &strTerceiro,
                                                               const QString &strTipoLinha, qint32 strNomeCampo,
                                                               const QString &strConteudoLinha)
{
    return LeitorEdi(camposEncomenda(), true).campo(strCliFor, strTerceiro, strTipoLinha, strNomeCampo, strConteudoLinha);
}

// The product's own VAT table is preferred when its rate for this side equals curTaxa; otherwise
// TabIva is searched by rate. The first letter of strCompraVendas gives the side, "C" or "V".
Variant EDI_FacturacaoElectronica::Anexar_TabIva_str(const QString &strCompraVendas, const QString &strProduto,
                                                     Currency curTaxa)
{
    QString resultado;
    try {
        const QString lado = strCompraVendas.left(1).toUpper();
        // These zeros stand when the product is not found, and the search below then looks for a
        // table that is neither for services nor for carriage.
        int servico = 0;
        int portes = 0;
        ado::Recordset rs = consulta(gConnEmpresa(),
                                     QStringLiteral("Select IvaTabCompra, IvaTaxaCompra, IvaTabVenda, IvaTaxaVenda, "
                                                    "Servico, Portes from Produtos With (NoLock) where codigo=?"),
                                     {strProduto});
        if (!rs.Eof()) {
            // A missing rate must not pass for a rate of 0: without these two tests a line at 0
            // could take the table of a product that has no rate.
            const auto taxaIgual = [&](const char *coluna) {
                const Variant taxa = rs(QLatin1String(coluna)).Value();
                return !taxa.isNull() && !taxa.isEmpty() && taxa.toCurrency() == curTaxa;
            };
            if (lado == QLatin1String("C") && taxaIgual("IvaTaxaCompra"))
                resultado = rs(QStringLiteral("IvaTabCompra")).Value().toStringOrEmpty();
            if (lado == QLatin1String("V") && taxaIgual("IvaTaxaVenda"))
                resultado = rs(QStringLiteral("IvaTabVenda")).Value().toStringOrEmpty();
            // Both flags are read before the Close, for the search that follows it.
            servico = bandeira(rs(QStringLiteral("Servico")).Value());
            portes = bandeira(rs(QStringLiteral("Portes")).Value());
        }
        rs.Close();
        // Reached when the product is missing, its rate differs or its table is blank. For a
        // product at 23 and a line at 6, the code comes from a TabIva row with Taxa 6, the same
        // side and the product's two flags; with no such row the result stays empty.
        if (resultado.trimmed().isEmpty())
            resultado = primeiroValor(gConnEmpresa(),
                                      QStringLiteral("Select Codigo from TabIva With (NoLock) where Taxa=? and "
                                                     "CompraVenda=? and IvaServicos=? and IvaPortes=?"),
                                      {curTaxa, lado, servico, portes})
                            .toStringOrEmpty();
    } catch (const std::exception &e) {
        Erros(e, QStringLiteral("Anexar Tab. IVA"), {});
    }
    return resultado;
}

} // namespace wd::edi
