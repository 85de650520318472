/*
 * Turns a document's rows into one clear text and enciphers it into the value kept in Hash_Quelt.
 * tabelas picks the header and line tables from the movement type; textoDasTabelas reads them and
 * acrescenta appends one bracketed record for the header and one per line. claro passes documents
 * of older versions to GerarControloDocumentoAntigo and otherwise names the header table.
 * geraControloDocumento enciphers and, when asked, stores; claroControloDocumento stops at the
 * clear text. Reading overwrites strTipo and strNumero, so code that needs the requested key
 * copies it first. Changing the order or number of items makes recomputed values differ from
 * stored ones.
 */
#include "fiscal/signing/controlo_documento_novo.h"

#include "core/ciphers/cipher_keys.h"
#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/lookup/field_lookup.h"
#include "core/session/session_state.h"
#include "core/sql/comando_valores.h"
#include "fiscal/signing/controlo_documento_antigo.h"
#include "fiscal/signing/valores_controlo.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/format.h"
#include "rules/ravo/ravo.h"

#include <QStringBuilder>
#include <QStringList>

#include <exception>
#include <iterator>
#include <optional>
#include <vector>

namespace wd::fiscal {

namespace controlo_novo {
namespace {

using controlo::ColunasLidas;

// How a column's value is written into the text and what it starts from: formado picks the
// formatter, inicial the value used when the column is NULL.
enum class Forma { Texto, Valor, Inteiro, DataHora };

// One item of a record. cliente and fornecedor replace the plain column in the header query for
// one side each, such as the literal 0 that suppliers get for Juro. The line list leaves both
// null, since lines are read by name.
struct Item {
    const char *nome;      // the column, or the alias the query gives it
    Forma forma;
    const char *cliente;   // the customer query's expression (nullptr: the column)
    const char *fornecedor;
};

// Items 5 to 68 of the header record (1 to 4 are the key and the date).
const Item itensCabecalho[] = {
    {"Codigo", Forma::Texto, nullptr, nullptr},
    {"Descricao", Forma::Texto, nullptr, nullptr},
    {"Contribuinte", Forma::Texto, nullptr, nullptr},
    {"Morada", Forma::Texto, nullptr, nullptr},
    {"Local", Forma::Texto, nullptr, nullptr},
    {"CodPostal", Forma::Texto, nullptr, nullptr},
    {"Pais", Forma::Texto, nullptr, nullptr},
    {"Afecta", Forma::Texto, nullptr, nullptr},
    {"Modulo", Forma::Texto, nullptr, nullptr},
    {"Utilizador", Forma::Texto, nullptr, nullptr},
    {"Armazem", Forma::Texto, nullptr, nullptr},
    {"Matricula", Forma::Texto, "IsNull(H.Matricula,'')", "IsNull(H.Matricula,'')"},
    {"Carga", Forma::Texto, "IsNull(H.Carga,'')", "IsNull(H.Carga,'')"},
    {"Descarga", Forma::Texto, "IsNull(H.Descarga,'')", "IsNull(H.Descarga,'')"},
    {"NotaCertificacao", Forma::Texto, nullptr, nullptr},
    {"VersaoApp", Forma::Texto, nullptr, nullptr},
    {"TabIva1", Forma::Texto, nullptr, nullptr},
    {"TabIva2", Forma::Texto, nullptr, nullptr},
    {"TabIva3", Forma::Texto, nullptr, nullptr},
    {"TabIva4", Forma::Texto, nullptr, nullptr},
    {"TaxIva1", Forma::Valor, nullptr, nullptr},
    {"TaxIva2", Forma::Valor, nullptr, nullptr},
    {"TaxIva3", Forma::Valor, nullptr, nullptr},
    {"TaxIva4", Forma::Valor, nullptr, nullptr},
    {"Valor1", Forma::Valor, nullptr, nullptr},
    {"Valor2", Forma::Valor, nullptr, nullptr},
    {"Valor3", Forma::Valor, nullptr, nullptr},
    {"Valor4", Forma::Valor, nullptr, nullptr},
    {"Desconto1", Forma::Valor, nullptr, nullptr},
    {"Desconto2", Forma::Valor, nullptr, nullptr},
    {"Desconto3", Forma::Valor, nullptr, nullptr},
    {"Desconto4", Forma::Valor, nullptr, nullptr},
    {"ValIva1", Forma::Valor, nullptr, nullptr},
    {"ValIva2", Forma::Valor, nullptr, nullptr},
    {"ValIva3", Forma::Valor, nullptr, nullptr},
    {"ValIva4", Forma::Valor, nullptr, nullptr},
    {"IncidIRS", Forma::Valor, nullptr, nullptr},
    {"ValorIRS", Forma::Valor, nullptr, nullptr},
    {"DescFinPer", Forma::Valor, "IsNull(H.DescFinPer,0)", "IsNull(H.DescFinPer,0)"},
    {"DescFinVal", Forma::Valor, "IsNull(H.DescFinVal,0)", "IsNull(H.DescFinVal,0)"},
    {"DescontoPP", Forma::Valor, "IsNull(H.DescontoPP,0)", "IsNull(H.DescontoPP,0)"},
    {"DescontoFinanceiroPERC", Forma::Valor, "IsNull(H.DescontoFinanceiroPERC,0)", "0"},
    {"DescontoFinanceiro", Forma::Valor, "IsNull(H.DescontoFinanceiro,0)", "0"},
    {"Valor", Forma::Valor, nullptr, nullptr},
    {"IVA", Forma::Valor, nullptr, nullptr},
    {"Desconto", Forma::Valor, nullptr, nullptr},
    {"TotalDoc", Forma::Valor, nullptr, nullptr},
    {"Juro", Forma::Valor, "IsNull(H.Juro,0)", "0"},
    {"ImpSelo", Forma::Valor, "IsNull(H.ImpSelo,0)", "0"},
    {"CondPag", Forma::Inteiro, nullptr, nullptr},
    {"DataVenc", Forma::Texto, nullptr, nullptr},
    {"PagaComo", Forma::Texto, nullptr, nullptr},
    {"Observa", Forma::Texto, nullptr, nullptr},
    {"Cambio", Forma::Texto, nullptr, nullptr},
    {"ValCambio", Forma::Valor, nullptr, nullptr},
    {"DataSys", Forma::DataHora, nullptr, nullptr},
    {"TabIva1MotivoIse", Forma::Texto, nullptr, nullptr},
    {"TabIva2MotivoIse", Forma::Texto, nullptr, nullptr},
    {"TabIva3MotivoIse", Forma::Texto, nullptr, nullptr},
    {"TabIva4MotivoIse", Forma::Texto, nullptr, nullptr},
    {"AtDocCodeID", Forma::Texto, "IsNull(H.AtDocCodeID,'')", "IsNull(H.AtDocCodeID,'')"},
    {"TipoRetencao", Forma::Texto, "IsNull(H.TipoRetencao,'')", "IsNull(H.TipoRetencao,'')"},
    {"MotivoRetencao", Forma::Texto, "IsNull(H.MotivoRetencao,'')", "IsNull(H.MotivoRetencao,'')"},
    {"IvaCaixa_DataVenc", Forma::Texto, "IsNull(H.IvaCaixa_DataVenc,'')", "IsNull(H.IvaCaixa_DataVenc,'')"},
};

// Items 69 to 96: the document's transport data.
const char *const itensTransporte[] = {
    "Data_Inicio", "Hora_Inicio", "Data_Fim", "Hora_Fim", "Data_Recepcao", "Data_Entrega",
    "Carga_EntregaID", "Carga_Armazem", "Carga_ArmazemDescricao", "Carga_Localizacao", "Carga_CodPostal",
    "Carga_Rua", "Carga_Policia", "Carga_Morada", "Carga_Localidade", "Carga_Distrito", "Carga_Pais",
    "Descarga_EntregaID", "Descarga_Armazem", "Descarga_ArmazemDescricao", "Descarga_Localizacao",
    "Descarga_CodPostal", "Descarga_Rua", "Descarga_Policia", "Descarga_Morada", "Descarga_Localidade",
    "Descarga_Distrito", "Descarga_Pais"};

// Items 5 to 39 of a line record.
const Item itensLinha[] = {
    {"Codigo", Forma::Texto, nullptr, nullptr},
    {"Descricao", Forma::Texto, nullptr, nullptr},
    {"Preco", Forma::Valor, nullptr, nullptr},
    {"PrecoAplicado", Forma::Valor, nullptr, nullptr},
    {"QuantNormal", Forma::Valor, nullptr, nullptr},
    {"IvaTabela", Forma::Texto, nullptr, nullptr},
    {"IvaTaxa", Forma::Valor, nullptr, nullptr},
    {"ValorIva", Forma::Valor, nullptr, nullptr},
    {"DescontoPer1", Forma::Valor, nullptr, nullptr},
    {"DescontoPer2", Forma::Valor, nullptr, nullptr},
    {"DescontoPer3", Forma::Valor, nullptr, nullptr},
    {"DescontoPerGeral", Forma::Valor, nullptr, nullptr},
    {"ValDescontoGeral", Forma::Valor, nullptr, nullptr},
    {"ValDesconto1", Forma::Valor, nullptr, nullptr},
    {"ValDesconto2", Forma::Valor, nullptr, nullptr},
    {"ValDesconto3", Forma::Valor, nullptr, nullptr},
    {"TotalDesconto", Forma::Valor, nullptr, nullptr},
    {"Terceiro", Forma::Texto, nullptr, nullptr},
    {"Unidade", Forma::Texto, nullptr, nullptr},
    {"AfectaStk", Forma::Texto, nullptr, nullptr},
    {"Armazem", Forma::Texto, nullptr, nullptr},
    {"ValorIliq", Forma::Valor, nullptr, nullptr},
    {"TaxaIRS", Forma::Valor, nullptr, nullptr},
    {"ValorIRS", Forma::Valor, nullptr, nullptr},
    {"GuiaRef", Forma::Texto, nullptr, nullptr},
    {"DataDisposicao", Forma::Texto, nullptr, nullptr},
    {"ChaveDevolucao", Forma::Texto, nullptr, nullptr},
    {"TipoGuia", Forma::Texto, nullptr, nullptr},
    {"NumGuia", Forma::Texto, nullptr, nullptr},
    {"DataGuia", Forma::Texto, nullptr, nullptr},
    {"TipoEncomenda", Forma::Texto, nullptr, nullptr},
    {"NumEncomenda", Forma::Texto, nullptr, nullptr},
    {"ObsLinha", Forma::Texto, nullptr, nullptr},
    {"Identifica", Forma::Texto, nullptr, nullptr},
    {"IdentificaRelacionado", Forma::Texto, nullptr, nullptr},
};

constexpr char16_t Seccao = u'\u00A7';

QString fimRegisto()
{
    return u'#' + QString(5, QChar(Seccao)) + u'#';
}

// Appends one record: the items FT and 12 give [FT]§[12]§#§§§§§#, 17 characters, which is 2+3 for
// each item plus 7 for the ending. An empty item still leaves []§, so the places of the items
// after it do not move.
void acrescenta(QString &texto, const QStringList &itens)
{
    // The record's length known first: the text grows once, and each item
    // goes in with its brackets in one append.
    static const QString fim = fimRegisto();
    qsizetype tamanho = texto.size() + fim.size();
    for (const QString &v : itens)
        tamanho += v.size() + 3;
    // Growing to at least twice the old capacity keeps a document with many lines from copying the
    // whole text again at each record.
    if (texto.capacity() < tamanho)
        texto.reserve(qMax(tamanho, 2 * texto.capacity()));
    for (const QString &v : itens)
        texto += QChar(u'[') % v % QChar(u']') % QChar(Seccao);
    texto += fim;
}

// A NULL amount or CondPag therefore reads [0]§, while a NULL text or date-time reads []§.
QString inicial(Forma forma)
{
    return forma == Forma::Valor || forma == Forma::Inteiro ? QStringLiteral("0") : QString();
}

// The value in its form; nothing for a NULL (the slot keeps what it holds).
std::optional<QString> formado(const std::optional<Variant> &v, Forma forma)
{
    if (!v || v->isNull() || v->isEmpty())
        return std::nullopt;
    switch (forma) {
    case Forma::Texto:
        return controlo::formaTexto(*v);
    case Forma::Valor:
        return controlo::formaValor(*v);
    case Forma::Inteiro:
        return controlo::formaInteiroCondPag(*v);
    case Forma::DataHora:
        return controlo::formaDataHora(*v);
    }
    return std::nullopt;
}

// Where a document is kept. linhas stays empty for the modules CL and FO, which then get a header
// record without line records; cliente chooses between the two header column lists.
struct TabelasDocumento {
    QString modulo;
    int recibo = 0;
    QString cabecalho;
    QString linhas;
    bool cliente = true;
};

// Maps the movement type to its tables through TabTipoMov. An unknown type, a blank module or a
// module other than CL, FC, FO and FF gives no tables, which the callers turn into an empty text.
// FF with anulado, for example, gives Log_MovFornece and Log_MovProduto.
std::optional<TabelasDocumento> tabelas(ado::Connection &conn, const QString &tipo, bool anulado)
{
    TabelasDocumento t;
    {
        ado::Recordset rs;
        rs.Open(QStringLiteral("Select Modulo,Recibo from TabTipoMov With (NoLock) Where Codigo=") + db::sqlQuote(tipo),
                conn, ado::adOpenForwardOnly, ado::adLockReadOnly);
        if (rs.Eof())
            return std::nullopt;
        t.modulo = rs(QStringLiteral("Modulo")).Value().toStringOrEmpty();
        const Variant recibo = rs(QStringLiteral("Recibo")).Value();
        t.recibo = recibo.isNull() || recibo.isEmpty() ? 0 : int(rt::val(recibo.toStringOrEmpty()));
        rs.Close();
    }
    if (t.modulo.trimmed().isEmpty())
        return std::nullopt;
    const QString prefixo = anulado ? QStringLiteral("Log_") : QString();
    // Called for FC and FF alone. A type whose GuiaTransp is 1 has its lines read from
    // HistoricoGuias, but an annulled document is read from Log_MovProduto whether or not it is of
    // such a type.
    const auto linhasDeProdutos = [&] {
        const bool guia = rt::val(LeCampoTabela(QStringLiteral("TabTipoMov"), QStringLiteral("GuiaTransp"),
                                                QStringLiteral("Codigo"), tipo, {}, conn))
            == 1;
        return prefixo.isEmpty() && guia ? QStringLiteral("HistoricoGuias") : prefixo + QStringLiteral("MovProduto");
    };
    if (t.modulo == QLatin1String("CL")) {
        t.cabecalho = prefixo + QStringLiteral("MovCliente");
    } else if (t.modulo == QLatin1String("FC")) {
        t.cabecalho = prefixo + QStringLiteral("MovCliente");
        t.linhas = linhasDeProdutos();
    } else if (t.modulo == QLatin1String("FO")) {
        t.cabecalho = prefixo + QStringLiteral("MovFornece");
        t.cliente = false;
    } else if (t.modulo == QLatin1String("FF")) {
        t.cabecalho = prefixo + QStringLiteral("MovFornece");
        t.linhas = linhasDeProdutos();
        t.cliente = false;
    } else {
        return std::nullopt;
    }
    return t;
}

QString chave(const QString &prefixoTabela, const QString &tipo, const QString &numero, const QString &ano)
{
    return prefixoTabela + QStringLiteral("Tipo=") + db::sqlQuote(tipo) + QStringLiteral(" and ") + prefixoTabela
        + QStringLiteral("Numero=") + db::sqlQuote(numero) + QStringLiteral(" and ") + prefixoTabela
        + QStringLiteral("Ano=") + db::sqlQuote(ano);
}

// The header query's columns, in this order: the key and the date (0 to 4),
// the items of itensCabecalho, the transport count, then itensTransporte.
constexpr int primeiroItem = 5;
// With 64 header items the count lies in column 69 and the transport columns run from 70 to 97.
// Adding an item moves them along without further edits here, as long as colunasCabecalho keeps
// the same order.
constexpr int colunaContaTransporte = primeiroItem + int(std::size(itensCabecalho));
constexpr int primeiroTransporte = colunaContaTransporte + 1;

// In the present list VersaoApp is column 20, Modulo column 13 and TotalDoc column 51. A name that
// is not in the list gives -1, so renaming one of these three means changing the call too.
int colunaDoItem(const char *nome)
{
    for (size_t k = 0; k < std::size(itensCabecalho); ++k)
        if (qstrcmp(itensCabecalho[k].nome, nome) == 0)
            return primeiroItem + int(k);
    return -1;
}

// Builds the select list that textoDasTabelas reads by position, not by name. Both sides must
// therefore yield the same number of columns in the same order, which is why suppliers get
// placeholders for DataPRINT and TotalDocPRINT.
QString colunasCabecalho(bool cliente)
{
    QStringList colunas{QStringLiteral("H.Tipo"), QStringLiteral("H.Numero"), QStringLiteral("H.Data"),
                        cliente ? QStringLiteral("H.DataPRINT") : QStringLiteral("'' as DataPRINT"),
                        cliente ? QStringLiteral("H.TotalDocPRINT") : QStringLiteral("0 as TotalDocPRINT")};
    for (const Item &i : itensCabecalho) {
        const char *expr = cliente ? i.cliente : i.fornecedor;
        colunas << (expr ? QString::fromLatin1(expr) + QStringLiteral(" as ") + QLatin1String(i.nome)
                         : QStringLiteral("H.") + QLatin1String(i.nome));
    }
    colunas << QStringLiteral("IsNull((Select Count(*) from DadosTransporte With (NoLock) where Tipo=H.Tipo and "
                              "Numero=H.Numero and Ano=H.Ano),0) as MContaTransporte");
    for (const char *c : itensTransporte)
        colunas << QStringLiteral("T.") + QLatin1String(c);
    return colunas.join(u',');
}

// The document's key is bound: the text is the same for every document of
// the table, so it is translated once.
QString consultaCabecalho(const TabelasDocumento &t)
{
    // The same hundred columns for every document: written once for each side.
    static const QString doCliente = colunasCabecalho(true), doFornecedor = colunasCabecalho(false);
    // The left outer join keeps a document that has no transport row; an inner join would lose its
    // header and with it the version test.
    return QStringLiteral("Select ") + (t.cliente ? doCliente : doFornecedor) + QStringLiteral(" from ") + t.cabecalho
        + QStringLiteral(" H With (NoLock) left outer join DadosTransporte T With (NoLock) on T.Tipo=H.Tipo and "
                         "T.Numero=H.Numero and T.Ano=H.Ano where H.Tipo=? and H.Numero=? and H.Ano=?");
}

// The clear text of the document whose tables `t` are (read once by the
// caller), as textoControloDocumento gives it.
QString textoDasTabelas(ado::Connection &Conn, const std::optional<TabelasDocumento> &t, QString &strTipo,
                        QString &strNumero, const QString &strAno, bool *versaoAntiga)
{
    if (versaoAntiga)
        *versaoAntiga = false;
    if (!t)
        return {};
    // Copies of the requested key: the header row overwrites strTipo and strNumero, and the line
    // query further down must still look for what was asked.
    const QString tipoPedido = strTipo, numeroPedido = strNumero;

    // Counted before the header is read, because the number is the last item of the header record,
    // ahead of the lines themselves. It stays 0 for modules without a line table.
    long numeroLinhas = 0;
    if (!t->linhas.isEmpty()) {
        QString contador;
        numeroLinhas = gRavo().ContaRegistos_lng(t->linhas, contador,
                                                 QStringLiteral(" and ") + chave({}, tipoPedido, numeroPedido, strAno),
                                                 &Conn, {}, false);
    }

    QString texto;
    // The type, number and date slots run on from the header to the lines.
    QString data;
    qint64 versao = 0;
    {
        ado::Recordset rs =
            comandoComValores(Conn, consultaCabecalho(*t), {tipoPedido, numeroPedido, strAno}).Execute();
        if (!rs.Eof()) {
            const ColunasLidas row(rs);
            // Every column is where the query put it.
            static const int colunaVersao = colunaDoItem("VersaoApp");
            versao = controlo::numeroVersao(row.valorEm(colunaVersao).toStringOrEmpty());
            // 400000345 is 4.0.345. The return comes before strTipo and strNumero are written, so
            // claro passes the requested key on to the older calculation.
            if (versao < 400000345) {
                rs.Close();
                if (versaoAntiga)
                    *versaoAntiga = true;
                return {};
            }
            // Writes the slot when the column holds a value and otherwise leaves it alone; the
            // defaults and replacements below all rest on this.
            const auto le = [&](int coluna, Forma forma, QString &slot) {
                if (const auto v = formado(row.valorEm(coluna), forma))
                    slot = *v;
            };
            le(0, Forma::Texto, strTipo);
            le(1, Forma::Texto, strNumero);
            le(2, Forma::Texto, data);
            if (t->recibo == 1)
                le(3, Forma::Texto, data);
            // The year is the one asked for, not one read back: the query does not select Ano.
            QStringList itens{strTipo, strNumero, data, strAno};
            itens.reserve(4 + qsizetype(std::size(itensCabecalho) + std::size(itensTransporte)) + 1);
            static const int colunaModulo = colunaDoItem("Modulo"), colunaTotal = colunaDoItem("TotalDoc");
            for (size_t k = 0; k < std::size(itensCabecalho); ++k) {
                const Item &i = itensCabecalho[k];
                const int coluna = primeiroItem + int(k);
                // Modulo falls back on the movement type's module when the row holds NULL; the
                // other items fall back on inicial.
                QString slot = coluna == colunaModulo ? t->modulo : inicial(i.forma);
                le(coluna, i.forma, slot);
                // As with DataPRINT above, a receipt's TotalDocPRINT overrides the TotalDoc just
                // read unless it is NULL. A TotalDoc of 100 with a TotalDocPRINT of 80 puts the
                // form of 80 in the text.
                if (coluna == colunaTotal && t->recibo == 1)
                    le(4, Forma::Valor, slot);
                itens << slot;
            }
            const bool comTransporte = row.valorEm(colunaContaTransporte).toStringOrEmpty().toLongLong() > 0;
            // The 28 places are filled in either case, so the line count stays item 97 with or
            // without transport data.
            for (size_t k = 0; k < std::size(itensTransporte); ++k) {
                QString slot;
                if (comTransporte)
                    le(primeiroTransporte + int(k), Forma::Texto, slot);
                itens << slot;
            }
            itens << QString::number(numeroLinhas);
            acrescenta(texto, itens);
        }
        rs.Close();
    }

    if (!t->linhas.isEmpty()) {
        ado::Recordset rs;
        // From version 4.0.350 the lines are put in NumRegisto order; for 4.0.345 to 4.0.349 they
        // come in whatever order the database returns them. Line records are joined as read, so
        // another order gives another text and another value.
        rs.Open(QStringLiteral("Select *,MEstado=IsNull(Estado,'N') from ") + t->linhas
                    + QStringLiteral(" With (NoLock) where  ") + chave({}, tipoPedido, numeroPedido, strAno)
                    + (versao >= 400000350 ? QStringLiteral(" Order by NumRegisto") : QString()),
                Conn, ado::adOpenForwardOnly, ado::adLockReadOnly);
        if (rs.State() == ado::adStateOpen) {
            const ColunasLidas row(rs);
            // The columns' places once for every line.
            const auto indice = [&row](const char *nome) { return row.indice(QLatin1String(nome)); };
            // Looked up by name, because Select * leaves the column order to the table. A column
            // the table lacks has no index, and its slot keeps what it held.
            const std::optional<int> colTipo = indice("Tipo"), colNumero = indice("Numero"), colData = indice("Data");
            std::vector<std::optional<int>> colunas;
            colunas.reserve(std::size(itensLinha));
            for (const Item &i : itensLinha)
                colunas.push_back(indice(i.nome));
            while (!rs.Eof()) {
                const auto le = [&](const std::optional<int> &coluna, Forma forma, QString &slot) {
                    if (!coluna)
                        return;
                    if (const auto v = formado(row.valorEm(*coluna), forma))
                        slot = *v;
                };
                // These three slots are not reset between lines: a NULL Data takes the value of
                // the record before, which for a receipt's first line may be the DataPRINT of the
                // header. After the loop strTipo and strNumero hold the last non-NULL values read.
                le(colTipo, Forma::Texto, strTipo);
                le(colNumero, Forma::Texto, strNumero);
                le(colData, Forma::Texto, data);
                QStringList itens{strTipo, strNumero, data, strAno};
                itens.reserve(4 + qsizetype(std::size(itensLinha)));
                for (size_t k = 0; k < std::size(itensLinha); ++k) {
                    // Starts afresh for each line, so a NULL here does not inherit the previous
                    // line's value.
                    QString slot = inicial(itensLinha[k].forma);
                    le(colunas[k], itensLinha[k].forma, slot);
                    itens << slot;
                }
                acrescenta(texto, itens);
                rs.MoveNext();
            }
            rs.Close();
        }
    }
    return texto;
}

} // namespace
} // namespace controlo_novo

QString textoControloDocumento(ado::Connection &Conn, QString &strTipo, QString &strNumero, const QString &strAno,
                               bool blnDocAnulado, bool *versaoAntiga)
{
    using namespace controlo_novo;
    return textoDasTabelas(Conn, tabelas(Conn, strTipo, blnDocAnulado), strTipo, strNumero, strAno, versaoAntiga);
}

namespace controlo_novo {
namespace {

// The clear text the value enciphers; "" when none applies. `cabecalho` gets
// the header's table when a new value is made. A failing read raises.
QString claro(bool blnGravar, ado::Connection &Conn, QString &strTipo, QString &strNumero, const QString &strAno,
              bool blnDocAnulado, QString &cabecalho)
{
    // cabecalho is left as it came on both early returns below; the callers pass it empty, and
    // geraControloDocumento takes that as the sign that there is nothing to store.
    const std::optional<TabelasDocumento> t = tabelas(Conn, strTipo, blnDocAnulado);
    if (!t)
        return {};
    bool antiga = false;
    const QString texto = textoDasTabelas(Conn, t, strTipo, strNumero, strAno, &antiga);
    if (antiga) {
        // The older calculation covers customer documents and stores its own result when blnGravar
        // is set. Its value is not passed on: the text returned here is empty in either case.
        // Supplier documents (FO, FF) of those versions get no value.
        if (t->modulo == QLatin1String("CL") || t->modulo == QLatin1String("FC")) {
            QString ano = strAno;
            GerarControloDocumentoAntigo(blnGravar, Conn, strTipo, strNumero, ano, blnDocAnulado);
        }
        return {};
    }
    // Set even when the text turns out blank, which makes geraControloDocumento store an empty
    // value rather than leave the row as it was.
    cabecalho = t->cabecalho;
    return texto.trimmed().isEmpty() ? QString() : texto;
}

void informaFalha(ado::Connection &Conn, const QString &tipo, const QString &numero, const QString &ano,
                  const std::exception &e)
{
    // All four values go in with one call, so a %1 inside the number or the error text is not
    // taken for a placeholder, as it could be with chained calls.
    const QString motivo = QStringLiteral("Não foi possível gerar o valor de controlo do documento %1 nº%2 de %3: %4")
                               .arg(tipo, numero, ano, errorDescription(e));
    gUltimaMensagemErro() = motivo;
    RegistaErro(motivo, Conn);
}

} // namespace
} // namespace controlo_novo

QString geraControloDocumento(bool blnGravar, ado::Connection &Conn, QString &strTipo, QString &strNumero,
                              const QString &strAno, bool blnDocAnulado)
{
    // Years are compared as text, which holds for four digits: 2010 is below 2011 and gets no
    // value. An empty year sorts below as well.
    if (!Ravo::GeraAssinaturaQuelt() || strAno < QLatin1String("2011"))
        return {};
    // Kept for the failure message: by the time something raises, strTipo and strNumero may
    // already hold values from a row.
    const QString tipoPedido = strTipo, numeroPedido = strNumero;
    try {
        QString cabecalho;
        const QString texto = controlo_novo::claro(blnGravar, Conn, strTipo, strNumero, strAno, blnDocAnulado, cabecalho);
        if (cabecalho.isEmpty())
            return {};
        const QString valor = texto.isEmpty() ? QString() : gEDiv().Encrypt_Novo(texto);
        // The value and the key bound: a value thousands of characters long
        // is not written into the text and read back out of it.
        if (blnGravar)
            comandoComValores(Conn,
                              QStringLiteral("Update ") + cabecalho
                                  + QStringLiteral(" set Hash_Quelt=? where Tipo=? and Numero=? and Ano=?"),
                              {valor, strTipo, strNumero, strAno})
                .Execute(nullptr, ado::adExecuteNoRecords);
        // Without blnGravar the value is computed and returned unsaved. When the Update raises,
        // control goes to the handler and the caller gets an empty text instead.
        return valor;
    } catch (const std::exception &e) {
        controlo_novo::informaFalha(Conn, tipoPedido, numeroPedido, strAno, e);
        return {};
    }
}

QString claroControloDocumento(ado::Connection &Conn, QString &strTipo, QString &strNumero, const QString &strAno,
                               bool blnDocAnulado)
{
    if (!Ravo::GeraAssinaturaQuelt() || strAno < QLatin1String("2011"))
        return {};
    const QString tipoPedido = strTipo, numeroPedido = strNumero;
    try {
        QString cabecalho;
        // blnGravar is passed as false, so a document of an older version is computed but not
        // stored when a check runs through here.
        const QString texto = controlo_novo::claro(false, Conn, strTipo, strNumero, strAno, blnDocAnulado, cabecalho);
        if (texto.isEmpty())
            return {};
        // Without the general key no value can be made, so none agrees.
        cipherkeys::generalKey();
        // A character the code page lacks is altered here just as it is in the enciphered value,
        // so such a document still agrees with its own value.
        return ansi::toUnicode(ansi::fromUnicode(texto));
    } catch (const std::exception &e) {
        controlo_novo::informaFalha(Conn, tipoPedido, numeroPedido, strAno, e);
        return {};
    }
}

} // namespace wd::fiscal
