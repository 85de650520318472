// A reference table prepared for one customer, sent to the network's
// central node as ADO XML files posted as transaction 9009.

#include "exchange/quelt_com_net.h"

#include "core/blobs/table_export_query.h"
#include "core/errors/error_reporter.h"
#include "core/lookup/field_lookup.h"
#include "core/session/session_state.h"
#include "exchange/reads/leitura.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/run_time.h"
#include "platform/xml/ado_xml_writer.h"
#include "posting/saldo_produto.h"

#include <QDir>
#include <QFile>

namespace wd::exchange {

namespace tabelas_no_central_cpp {
namespace {

// The columns of each kind of table, renamed as the central node reads them,
// and the constants it adds.
struct TipoTabela {
    // tipoDe upper-cases the caller's table name before comparing it with this, so an entry with a
    // lower-case letter would never be found.
    const char *nome; // upper-cased
    // Joined into the Select as it stands, not bound as a parameter, so it must stay a constant of
    // the program. A column needs an alias here when the central node reads it under another name.
    const char *colunas;
    bool comEntidadeDestino;   // the destination's exchange code first
    bool comContribuinteVazio; // an empty taxpayer number last
};

// A table name without an entry here produces no table file. A new kind needs its columns present
// in QueltComNetTabelasEnviarRegistos, Codigo among them, since the rows are ordered by it.
constexpr TipoTabela kTipos[] = {
    {"PRODUTOS",
     "Accao,Codigo,Descricao,OutroDiscritivo as OutroDescritivo,PrecoVenda,Desc1,Desc2,Desc3,TaxaIVA,IvaIncluido,"
     "PromoPreco,PromoDesc1,PromoDataInicial,PromoDataFinal,Existencia,PrecoPublico,Categoria",
     true, false},
    {"CLIENTES", "Accao,Codigo,Descricao", false, true},
    {"TABBONUSPATAMARES", "Codigo,LimiteMinimo,LimiteMaximo,Bonus as BonusQuantidade", true, false},
    {"QUELTCOMNETTABPORTES", "Codigo as Produto,Descricao,Localizacao,TipoTransporte,PrecoVenda as Preco,IvaIncluido,TaxaIva",
     false, false},
};

// The match ignores the case of the argument, so Produtos finds PRODUTOS. The pointer leads into
// the constant array and is not to be freed; nullptr means an unknown kind, which the caller must
// test for.
const TipoTabela *tipoDe(const QString &tabela)
{
    for (const TipoTabela &t : kTipos)
        if (tabela.toUpper() == QLatin1String(t.nome))
            return &t;
    return nullptr;
}

// A text column of one value in every row.
void acrescentaConstante(xmlpersist::Table &tabela, const QString &nome, const QString &valor, bool primeira)
{
    // The width follows the value but is at least 1: a destination code of four characters gives
    // 4, and the empty taxpayer number gives 1 instead of a column of width 0.
    xmlpersist::Column coluna = xmlpersist::Column::of(nome, xmlpersist::adotype::VarChar, qMax(1, int(valor.size())));
    coluna.nullable = false;
    // The position is taken before the column is inserted and used again for each row, which keeps
    // cells and columns aligned. With three columns, a last column goes to index 3 in the column
    // list and in each row; every row must therefore already hold one cell per column.
    const int onde = primeira ? 0 : int(tabela.columns.size());
    tabela.columns.insert(onde, coluna);
    for (QList<Variant> &linha : tabela.rows)
        linha.insert(onde, Variant(valor));
}

QString pastaTemporaria()
{
    // The temp variable of the environment wins; Qt's own temporary folder serves when it is unset
    // or empty.
    const QString temp = qEnvironmentVariable("temp");
    return temp.isEmpty() ? QDir::tempPath() : temp;
}

// The stock balances of the products prepared for the key: a row whose
// Existencia is 0 or more gets the product's balance, a negative one as 0;
// negative or Null values are left as they stand.
void actualizaExistencias(const QString &chave)
{
    ado::Recordset rs;
    // Opened with a dynamic cursor and optimistic locking because the loop writes balances back
    // through this same recordset.
    rs.Open(QStringLiteral("Select NumRegisto,Codigo,Existencia from QueltComNetTabelasEnviarRegistos where Chave=")
                + db::sqlQuote(chave),
            gConnEmpresa(), ado::adOpenDynamic, ado::adLockOptimistic);
    for (; !rs.Eof(); rs.MoveNext()) {
        const Variant existencia = rs(QStringLiteral("Existencia")).Value();
        // Null is tested first, so only a real value is converted and compared.
        if (existencia.isNull() || existencia.toCurrency() < Currency())
            continue;
        ChavesSaldoProduto chaves;
        chaves.Produto = rs(QStringLiteral("Codigo")).Value().toStringOrEmpty();
        ado::Connection conn = gConnEmpresa();
        Currency saldo = CalculaSaldoProduto(chaves, conn);
        // The floor comes before the comparison. With a stored 5 and a balance of -2, saldo
        // becomes 0 and is written; with a stored 0 the same balance also becomes 0 and the row is
        // left alone.
        if (saldo < Currency())
            saldo = Currency();
        if (saldo != existencia.toCurrency()) {
            rs(QStringLiteral("Existencia")).setValue(saldo);
            rs.Update();
        }
    }
    rs.Close();
}

} // namespace
} // namespace tabelas_no_central_cpp

// Posts one file as a 9009 message. The arguments are copied to local variables, so nothing
// Gera_Ficheiro_bln does to them reaches the caller. The addressee is fixed at entity 0001 of type
// C, not the customer the table was prepared for; that customer's exchange code travels inside the
// file where EntidadeDestino was added.
bool QueltComNet::enviaFicheiroAoNo(const QString &texto, const QString &caminho, const QString &nomeFicheiro)
{
    QString codigo = QStringLiteral("9009"), vazio1, vazio2, vazio3, vazio4, vazio5, vazio6, vazio7;
    QString textoMensagem = texto, entidade = QStringLiteral("0001"), tipo = QStringLiteral("C");
    QString anexo = caminho, nome = nomeFicheiro;
    return Gera_Ficheiro_bln(codigo, vazio1, vazio2, vazio3, vazio4, textoMensagem, entidade, tipo, false, anexo, nome,
                             vazio5, vazio6, vazio7);
}

// Returns true when at least one file was posted, so for PRODUTOS it does not tell whether both
// the table and the pictures went. An exception is reported through Erros and not passed on; the
// result then keeps what was reached before it, for example true when the table was posted and the
// pictures failed.
bool QueltComNet::Enviar_Tabela_Para_QUELT_bln(const QString &strTabelaPrincipal, const QString &strEntidadeDestino,
                                               bool blnPedidoAutomatico)
{
    using namespace tabelas_no_central_cpp;
    forms::setMousePointer(forms::MousePointer::Hourglass);
    bool resultado = false;
    try {
        // Table name and customer code run together without a separator: PRODUTOS and 0012 give
        // PRODUTOS0012. The rows must have been prepared under exactly this key, as each query
        // below selects by it.
        const QString chave = strTabelaPrincipal + strEntidadeDestino;
        const QString destino = LeCampoTabela(QStringLiteral("Clientes"), QStringLiteral("ID_QueltComNet"),
                                              QStringLiteral("Codigo"), strEntidadeDestino, {}, gConnEmpresa());
        const ado::Recordset definicao = leitura(
            gConnEmpresa(), QStringLiteral("Select Automatico from QueltComNetTabelasEnviar where Chave=?"), {chave});
        // Only an exact N holds a table back from automatic sending. A missing definition or
        // another value lets it go, and a request made by hand is sent even with N.
        const bool soAPedido = !definicao.Eof() && definicao(0).Value().toStringOrEmpty() == QLatin1String("N");
        if (!(soAPedido && blnPedidoAutomatico)) {
            const bool produtos = strTabelaPrincipal.toUpper() == QLatin1String("PRODUTOS");
            // Must run before the Select below, which reads Existencia from the rows updated here.
            if (produtos)
                actualizaExistencias(chave);
            if (const TipoTabela *tipo = tipoDe(strTabelaPrincipal)) {
                ado::Recordset rs = leitura(gConnEmpresa(),
                                            QStringLiteral("Select ") + QString::fromLatin1(tipo->colunas)
                                                + QStringLiteral(" from QueltComNetTabelasEnviarRegistos With (NoLock) "
                                                                 "where Chave=? order by Codigo"),
                                            {chave});
                // The rows are taken into a table in memory, so the constant columns can be added
                // without touching the database.
                xmlpersist::Table tabela = rowsetOf(rs);
                if (tipo->comEntidadeDestino)
                    acrescentaConstante(tabela, QStringLiteral("EntidadeDestino"), destino, true);
                if (tipo->comContribuinteVazio)
                    acrescentaConstante(tabela, QStringLiteral("Contribuinte"), QString(), false);
                resultado = enviaTabelaAoNo(tabela, strTabelaPrincipal, QString()) || resultado;
            }
            if (produtos) {
                ado::Recordset rs = leitura(gConnEmpresa(),
                                            QStringLiteral("Select R.Codigo,P.FotoWeb as Imagem,P.FotoWeb1 as "
                                                           "ImagemReduzida from QueltComNetTabelasEnviarRegistos R "
                                                           "With (NoLock) inner join Produtos P With (NoLock) on "
                                                           "P.Codigo=R.Codigo where R.Chave=? and (P.FotoWeb is not "
                                                           "null or P.FotoWeb1 is not null)"),
                                            {chave});
                // The call stands to the left of the "or" so that it always runs; with resultado
                // first, a posted product table would stop the pictures from being sent. They go
                // in a file of their own, PRODUTOSImagens.xml when the name came in capitals.
                resultado = enviaTabelaAoNo(rowsetOf(rs), strTabelaPrincipal, QStringLiteral("Imagens")) || resultado;
            }
        }
        forms::setMousePointer(forms::MousePointer::Default);
    } catch (const std::exception &e) {
        forms::setMousePointer(forms::MousePointer::Default);
        Erros(e, QStringLiteral("QueltComNet"), QStringLiteral("Enviar Tabela para QUELT"));
    }
    return resultado;
}

// Writes the table to the temporary folder and posts it, using the name and suffix both for the
// file and for the message text. The file is not deleted after posting; the next send of the same
// name replaces it.
bool QueltComNet::enviaTabelaAoNo(const xmlpersist::Table &tabela, const QString &nome, const QString &sufixo)
{
    using namespace tabelas_no_central_cpp;
    const QString ficheiro = nome + sufixo + QStringLiteral(".xml");
    const QString caminho = pastaTemporaria() + QLatin1Char('/') + ficheiro;
    // The file of an earlier send is removed before anything else, so that the existence test
    // after saving speaks of the file just written, and an empty table leaves no old one behind.
    if (QFile::exists(caminho))
        QFile::remove(caminho);
    // No rows, no file and no message.
    if (tabela.rows.isEmpty())
        return false;
    xmlpersist::saveAdoXml(tabela, caminho);
    // Sent only when posted: a refusal of the dispatcher is no success.
    return QFile::exists(caminho) && enviaFicheiroAoNo(nome + sufixo, caminho, ficheiro);
}

} // namespace wd::exchange
