// The user waits for 1,000 guide documents of 10 lines to be closed, each in its own transaction behind the lock row.
// The plainest fast way: the same rows written by statements prepared once on SQLite, the values kept in memory.

#include "bench_company.h"
#include "bench_util.h"

#include "posting/closing/fecho_posto.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using wd::Currency;
using wd::bench::freshCopy;

constexpr int documents = 1000;

// The fixture: a customer, VAT codes, a signing guide type, a product, the lock row.
const char *const fixture[] = {
    "insert into ParamGeral (ControlaQuant, CodigoBarras) values ('1', '0')",
    "insert into UtilConfGeral (Utilizador, ActivaLogGeral) values ('01', 1)",
    "insert into Armazens (Codigo, Descricao) values ('001', 'Sede')",
    "insert into TabIva (Codigo, Taxa, TaxaCustos) values ('N', 23, 0)",
    "insert into TabTipoMov (Codigo, Descricao, Modulo, AfectaCli, AfectaCaixa, GuiaTransp, ControloHash, UltNumero, "
    "Recibo, TipoMovClassifica, MotivoIseIVA) values ('GTS', 'Guia', 'FC', 'S+', 'NA', 1, 1, '00000000', 0, 'GT', 'M01')",
    "insert into Produtos (Codigo, Descricao, ctrlexistencia, PrecoMedioCusto, UltPrecoCompra, UltPrecoCusto, "
    "UnidadeVenda, DiasDevolucao, Lote, Referencia) values ('P001', 'Cabo 3m', '1', 5, 4, 4.5, 'UN', 0, 0, '0')",
    "insert into Clientes (Codigo, Descricao, Contribuinte, Morada, Local, CodPost, Pais, PagaComo, Vendedor, Cobrador, "
    "CondPag, SujeitoPassivo, FormulaIVA, decvalor, arrevalor, decdesc, arredesc, deciva, arreiva, decmergeral, "
    "arremergeral, decdescgeral, arredescgeral, decivageral, arreivageral, dectotalgeral, arretotalgeral) values "
    "('C1', 'Cliente Um', '500000000', 'Rua 1', 'Porto', '4000-001', 'PT', 'NUM', '', 'C9', 30, 1, 0, 2, 1, 2, 1, 2, "
    "1, 2, 1, 2, 1, 2, 1, 2, 1)",
    "insert into lockfaccli (tmp) select 0 where not exists (select 1 from lockfaccli)",
};

// Ours: the documents through the closing on the folder, the engine a new one.
bool runOurs(const QString &folder)
{
    const auto engine = wd::test::posto::abreSessao(folder);
    bool ok = true;
    {
        wd::ado::Connection conn;
        conn.Open(wd::test::posto::textoLigacao());
        try {
            for (int i = 1; i <= documents; ++i)
                wd::test::posto::postaDocumento(conn, QStringLiteral("B"), i);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "closing refused: %s\n", e.what());
            ok = false;
        }
        conn.Close();
    }
    wd::test::posto::fechaSessao();
    return ok;
}

// One column of an insert and what the plain closing writes into it: 't'
// text, 'm' money, 'd' a float, 'i' an integer.
struct Coluna {
    const char *nome;
    char tipo;
    const char *valor;
};

// The header of a guide of the fixture's customer and type as it is stored;
// the customer's, the number's, the totals', the signature's and the clock's
// columns are filled per document.
const Coluna cabecalho[] = {
    {"Codigo", 't', "C1"},
    {"Descricao", 't', "Cliente Um"},
    {"Contribuinte", 't', "500000000"},
    {"Morada", 't', "Rua 1"},
    {"Local", 't', "Porto"},
    {"CodPostal", 't', "4000-001"},
    {"Deferencia", 't', ""},
    {"CodigoMorada", 't', "000"},
    {"Pais", 't', "PT"},
    {"Tipo", 't', "GTS"},
    {"Numero", 't', "00000001"},
    {"Ano", 't', "2024"},
    {"Data", 't', "2024-03-05"},
    {"Afecta", 't', "S+"},
    {"Modulo", 't', "FC"},
    {"Vendedor", 't', "01"},
    {"comissaoPer", 'm', "0.0"},
    {"PagaComo", 't', "NUM"},
    {"Cobrador", 't', "C9"},
    {"CondPag", 'm', "30.0"},
    {"DataVenc", 't', "2024-03-05"},
    {"Valor1", 'm', "550.0"},
    {"Valor2", 'm', "0.0"},
    {"Valor3", 'm', "0.0"},
    {"Valor4", 'm', "0.0"},
    {"Desconto1", 'm', "0.0"},
    {"Desconto2", 'm', "0.0"},
    {"Desconto3", 'm', "0.0"},
    {"Desconto4", 'm', "0.0"},
    {"ValIva1", 'm', "126.5"},
    {"ValIva2", 'm', "0.0"},
    {"ValIva3", 'm', "0.0"},
    {"ValIva4", 'm', "0.0"},
    {"TabIva1", 't', "N"},
    {"TabIva2", 't', ""},
    {"TabIva3", 't', ""},
    {"TabIva4", 't', ""},
    {"TaxIva1", 'm', "23.0"},
    {"TaxIva2", 'm', "0.0"},
    {"TaxIva3", 'm', "0.0"},
    {"TaxIva4", 'm', "0.0"},
    {"TabIva1MotivoIse", 't', ""},
    {"TabIva2MotivoIse", 't', ""},
    {"TabIva3MotivoIse", 't', ""},
    {"TabIva4MotivoIse", 't', ""},
    {"IvaIntra1", 'm', "0.0"},
    {"IvaIntra2", 'm', "0.0"},
    {"IvaIntra3", 'm', "0.0"},
    {"IvaIntra4", 'm', "0.0"},
    {"Valor", 'm', "550.0"},
    {"Desconto", 'm', "0.0"},
    {"Iva", 'm', "126.5"},
    {"descfinval", 'm', "0.0"},
    {"DescFinPer", 'm', "0.0"},
    {"DescontoFinanceiroPerc", 'm', "0.0"},
    {"DescontoFinanceiro", 'm', "0.0"},
    {"TotalDoc", 'm', "676.5"},
    {"SaldoDoc", 'm', "0.0"},
    {"IncidIRS", 'm', "0.0"},
    {"ValorIRS", 'm', "0.0"},
    {"TipoRetencao", 't', ""},
    {"MotivoRetencao", 't', ""},
    {"ObservaExt", 't', "Posto B"},
    {"Observa", 't', "Posto B"},
    {"Armazem", 't', "001"},
    {"Integrou", 't', "N"},
    {"Cambio", 't', "E"},
    {"ValCambio", 'm', "1.0"},
    {"OutrosArm", 'i', "0"},
    {"Portes", 'm', "0.0"},
    {"Entregou", 'i', "0"},
    {"Matricula", 't', ""},
    {"Carga", 't', ""},
    {"Descarga", 't', ""},
    {"Expedicao", 't', ""},
    {"NumeroTransfAuto", 't', ""},
    {"DataVencComb", 't', ""},
    {"ObsVencComb", 't', ""},
    {"ValorVencComb", 'm', "0.0"},
    {"DataJuro", 't', ""},
    {"DocPublicidade", 't', ""},
    {"DocAssinatura", 't', ""},
    {"NumDocPsico", 't', ""},
    {"Caixa", 't', ""},
    {"Juro", 'm', "0.0"},
    {"ImpSelo", 'm', "0.0"},
    {"DescontoPP", 'm', "0.0"},
    {"SerieRecuperado", 't', ""},
    {"NumeroRecuperado", 't', ""},
    {"SujeitoPassivo", 'i', "1"},
    {"Atribuicoes", 't', ""},
    {"IvaCaixa_DataVenc", 't', ""},
    {"DataPrint", 't', ""},
    {"TotalDocPrint", 'm', "0.0"},
    {"ReferenciaMB", 't', ""},
    {"CAEEmpresa", 't', ""},
    {"Hash", 't', "B82ghdcTov5+vk9kgU2RGXp8xTM="},
    {"HashControl", 'i', "1"},
    {"NotaCertificacao", 't', "Processado por programa certificado"},
    {"ATDocCodeID", 't', ""},
    {"TipoMovClassifica", 't', "GT"},
    {"Saft_MovementComments", 't', ""},
    {"FormulaCalcCambioB", 'd', "0.0"},
    {"ObservaParaRecibo", 't', ""},
    {"Utilizador", 't', "01"},
    {"DataSys", 't', "2026-12-19 14:09:28.763"},
    {"Estado", 't', "N"},
    {"Estado_Motivo", 't', ""},
    {"Estado_DataSys", 't', "2026-12-19 14:09:28.763"},
    {"Estado_Utilizador", 't', "01"},
    {"VersaoApp", 't', "000400000394"}};

const char *const colunasDaLinha =
    "Codigo, Descricao, Tipo, Numero, Ano, Data, Preco, QuantNormal, QuantConvert, Cubicagem1, Cubicagem2, Cubicagem3, QuantCubicagem, IvaTabela, IvaTaxa, ValorIva, DescontoPer1, DescontoPer2, DescontoPer3, DescontoPerGeral, ValDescontoGeral, ValDesconto1, ValDesconto2, ValDesconto3, TotalDesconto, ValDespesa, DespesaPer, ValorIliq, PVPAplicado, PrecoAplicado, PMCusto, UPCompra, UPCusto, Portes, Terceiro, CliFor, Unidade, Vendedor, ComissaoPer, Armazem, ArmazemDest, AfectaCli, AfectaFor, AfectaStk, Caixa, Aplic, TipoEncomenda, NumEncomenda, RegiEncomenda, TipoGuia, NumGuia, DataGuia, Estacao, Sexo, Referencia, Modelo, Cor, Tamanho, Comprimento, Fornece, ObsLinha, Chave, ContaContab, Fechado, ProdDiversos, Localizacao, OutUniCod, OutUniQuant, ImpTrans, Cambio, ValCambio, Sinal, VendedorFixo, Utilizador, DataSys, Lote, DataValidade, DataFabrico, Integrou, TaxaIRS, IncidIRS, ValorIRS, NumControlo, Rotura, SelecFecha, Ordem_EDI, DataDevolucao, Identifica, Paletes, Pecas, Bonus, DocPublicidade, DocAssinatura, NumOrdemSelkit, WRestel, CalculoFacturaDesconto, Promocao, ArmazemTemporario, ArmazemTemporario_QtyChecked, Referencia_Troca, Armazem_PMCusto, Armazem_UPCompra, Armazem_UPCusto, IvaCustos_Taxa, IvaCustos_Valor, MC_Arm_Perc, MC_Arm_Valor, MC_Farm_Perc, MC_Farm_Valor, MC_Farm_Fee, MC_Farm_INF, MC_Port1041, MC_PrecoBase, MC_ValorMargem, MC_Escalao, MC_PVP, MC_PVPMax, MC_PVA, MC_IvaTaxaCompra, DataDisposicao, ChaveDevolucao, MargemPerc, MargemVal, NumeroGuiaInt, ProdutoCarregado, IdentificaRelacionado, FitoFarmaceutico_Aplicador, Hora, Estado, NumOrdemGuias, CodigoBarras, UPCustoFicha, Estado_DataSys, Estado_Motivo, Estado_Utilizador, QtyBase, GuiaRef";

// The plain closing: each document's lines, their copies in the guides'
// history, its number, header, signature and log row, written by statements
// prepared once for the run.
class FechoSimples {
public:
    explicit FechoSimples(sqlite3 *db) : m_db(db)
    {
        std::string colunas, marcas;
        for (const Coluna &c : cabecalho) {
            colunas += std::string(colunas.empty() ? "" : ", ") + c.nome;
            marcas += std::string(marcas.empty() ? "?" : ", ?");
        }
        m_insereCabecalho = "INSERT INTO MovCliente (" + colunas + ") VALUES (" + marcas + ")";
        m_copiaLinha = std::string("INSERT INTO HistoricoGuias (") + colunasDaLinha + ") SELECT " + colunasDaLinha
                       + " FROM MovProduto WHERE NumRegisto = ?1";
    }

    bool documento(int documento)
    {
        if (!passo("BEGIN IMMEDIATE") || !passo("UPDATE lockfaccli SET tmp = 1"))
            return false;
        Currency valor, iva;
        for (int k = 1; k <= wd::test::posto::LinhasPorDocumento; ++k) {
            sqlite3_stmt *s = st("INSERT INTO MovProduto (Codigo, Descricao, Tipo, Numero, Ano, Data, Terceiro, CliFor, "
                                 "Fechado, IvaTabela, IvaTaxa, ValorIliq, TotalDesconto, ValorIva, QuantNormal, Armazem, "
                                 "Identifica, Utilizador, ValorIRS, IncidIRS, SelecFecha, QtyBase, Estado) VALUES "
                                 "('P001', 'Linha', 'GTS', '', '', '2024-03-05', 'C1', 'C', 'N', 'N', 230000, ?1, 0, ?2, "
                                 "10000, '001', ?3, '01', 0, 0, 0, 10000, 'N')");
            const Currency liquido = Currency::fromInt(10 * k), doIva = *Currency::parse(QString::number(2.3 * k, 'f', 1));
            wd::bench::bindMoney(s, 1, liquido);
            wd::bench::bindMoney(s, 2, doIva);
            texto(s, 3, QStringLiteral("B-%1-%2").arg(documento).arg(k));
            if (!corre(s))
                return false;
            valor += liquido;
            iva += doIva;
        }
        // The number, the open lines numbered in order and copied to the history.
        sqlite3_stmt *n = st("SELECT UltNumero FROM TabTipoMov WHERE Codigo = 'GTS'");
        const QString numero = QStringLiteral("%1").arg(sqlite3_step(n) == SQLITE_ROW ? sqlite3_column_int(n, 0) + 1 : 1,
                                                        8, 10, QLatin1Char('0'));
        sqlite3_reset(n);
        std::vector<qint64> linhas;
        sqlite3_stmt *abertas = st("SELECT NumRegisto FROM MovProduto WHERE Terceiro = 'C1' AND CliFor = 'C' "
                                   "AND Tipo = 'GTS' AND Fechado = 'N' AND Utilizador = '01' ORDER BY NumRegisto");
        while (sqlite3_step(abertas) == SQLITE_ROW)
            linhas.push_back(sqlite3_column_int64(abertas, 0));
        sqlite3_reset(abertas);
        for (size_t i = 0; i < linhas.size(); ++i) {
            sqlite3_stmt *u = st("UPDATE MovProduto SET NumOrdemGuias = ?1, QtyBase = 10000 WHERE NumRegisto = ?2");
            texto(u, 1, QStringLiteral("%1").arg(i + 1, 8, 10, QLatin1Char('0')));
            sqlite3_bind_int64(u, 2, linhas[i]);
            sqlite3_stmt *c = nullptr;
            if (!corre(u) || !(c = st(m_copiaLinha.c_str())))
                return false;
            sqlite3_bind_int64(c, 1, linhas[i]);
            if (!corre(c))
                return false;
        }
        for (const char *tabela : {"UPDATE MovProduto SET Numero = ?1, Ano = '2024', Data = '2024-03-05', Fechado = 'S' "
                                   "WHERE Terceiro = 'C1' AND CliFor = 'C' AND Tipo = 'GTS' AND Fechado = 'N' "
                                   "AND Utilizador = '01'",
                                   "UPDATE HistoricoGuias SET Numero = ?1, Ano = '2024', Data = '2024-03-05', "
                                   "Fechado = 'S' WHERE Terceiro = 'C1' AND CliFor = 'C' AND Tipo = 'GTS' "
                                   "AND Fechado = 'N' AND Utilizador = '01'"}) {
            sqlite3_stmt *u = st(tabela);
            texto(u, 1, numero);
            if (!corre(u))
                return false;
        }
        const Currency total = valor + iva;
        const QString agora = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        if (!cabecalhoDe(numero, valor, iva, total, agora) || !registo(numero, total, agora))
            return false;
        sqlite3_stmt *h = st("UPDATE MovProduto SET Hora = ?1 WHERE Tipo = 'GTS' AND Numero = ?2 AND Ano = '2024'");
        texto(h, 1, agora.mid(11, 8));
        texto(h, 2, numero);
        sqlite3_stmt *u = nullptr;
        if (!corre(h) || !(u = st("UPDATE TabTipoMov SET UltNumero = ?1 WHERE Codigo = 'GTS' AND UltNumero < ?1")))
            return false;
        texto(u, 1, numero);
        return corre(u) && passo("COMMIT");
    }

private:
    sqlite3_stmt *st(const char *sql) { return m_st(m_db, sql); }
    static void texto(sqlite3_stmt *s, int i, const QString &v)
    {
        const QByteArray b = v.toUtf8();
        sqlite3_bind_text(s, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    bool corre(sqlite3_stmt *s)
    {
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        if (rc == SQLITE_DONE || rc == SQLITE_ROW)
            return true;
        std::fprintf(stderr, "reference: %s\n%s\n", sqlite3_errmsg(m_db), sqlite3_sql(s));
        return false;
    }
    bool passo(const char *sql) { return corre(st(sql)); }

    // The header: the customer's row read for it, the previous signature chained.
    bool cabecalhoDe(const QString &numero, Currency valor, Currency iva, Currency total, const QString &agora)
    {
        sqlite3_stmt *c = st("SELECT Codigo, Descricao, Contribuinte, Morada, Local, CodPost, Pais, PagaComo, Cobrador, "
                             "CondPag FROM Clientes WHERE Codigo = 'C1'");
        if (sqlite3_step(c) != SQLITE_ROW)
            return false;
        QHash<QByteArray, QString> cliente;
        for (const char *nome : {"Codigo", "Descricao", "Contribuinte", "Morada", "Local", "CodPostal", "Pais",
                                 "PagaComo", "Cobrador"})
            cliente.insert(nome, QString::fromUtf8(reinterpret_cast<const char *>(
                                     sqlite3_column_text(c, int(cliente.size())))));
        const Currency condPag = Currency::fromInt(sqlite3_column_int(c, 9)); // days, into the header's money column
        sqlite3_reset(c);
        sqlite3_stmt *a = st("SELECT Hash FROM MovCliente WHERE Tipo = 'GTS' AND Numero < ?1 ORDER BY Numero DESC LIMIT 1");
        texto(a, 1, numero);
        const QString anterior = sqlite3_step(a) == SQLITE_ROW
                                     ? QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(a, 0)))
                                     : QString();
        sqlite3_reset(a);
        const QHash<QByteArray, QString> porDocumento{
            {"Numero", numero},
            {"Hash", wd::test::posto::assinatura(anterior, QStringLiteral("GTS"), numero, total)},
            {"DataSys", agora},
            {"Estado_DataSys", agora}};
        const QHash<QByteArray, Currency> montantes{{"Valor1", valor}, {"Valor", valor},
                                                    {"ValIva1", iva},  {"Iva", iva},     {"TotalDoc", total},
                                                    {"CondPag", condPag}};
        sqlite3_stmt *s = st(m_insereCabecalho.c_str());
        int i = 0;
        for (const Coluna &col : cabecalho) {
            ++i;
            const QByteArray nome(col.nome);
            if (col.tipo == 'm')
                wd::bench::bindMoney(s, i, montantes.value(nome, *Currency::parse(QString::fromLatin1(col.valor))));
            else if (col.tipo == 'd')
                sqlite3_bind_double(s, i, QByteArray(col.valor).toDouble());
            else if (col.tipo == 'i')
                sqlite3_bind_int(s, i, QByteArray(col.valor).toInt());
            else
                texto(s, i, porDocumento.value(nome, cliente.value(nome, QString::fromUtf8(col.valor))));
        }
        return corre(s);
    }

    bool registo(const QString &numero, Currency total, const QString &agora)
    {
        sqlite3_stmt *l = st("SELECT ActivaLogGeral FROM UtilConfGeral WHERE Utilizador = '01'");
        const bool activo = sqlite3_step(l) == SQLITE_ROW && sqlite3_column_int(l, 0) == 1;
        sqlite3_reset(l);
        if (!activo)
            return true;
        sqlite3_stmt *s = st("INSERT INTO LogGeral (Utilizador, Modulo, Accao, Observa, Descricao, Valor, Tipo, Numero, "
                             "Ano, Produto, Terceiro, DataSys) VALUES ('01', 'FC', 'N', 'Cliente Um', "
                             "'Documento de Transporte', ?1, 'GTS', ?2, '2024', '', 'C1', ?3)");
        wd::bench::bindMoney(s, 1, total);
        texto(s, 2, numero);
        texto(s, 3, agora.left(19) + QStringLiteral(".000"));
        return corre(s);
    }

    sqlite3 *m_db;
    wd::bench::PreparedStatements m_st;
    std::string m_insereCabecalho, m_copiaLinha;
};

// The reference: the documents closed plainly on the folder's file.
bool runReference(const QString &folder)
{
    wd::db::tsql::FunctionContext context;
    sqlite3 *direct = wd::bench::openDirect(folder + QStringLiteral("/Pravenor0001.sqlite"), context);
    sqlite3_busy_timeout(direct, 10000);
    bool ok = true;
    {
        FechoSimples fecho(direct);
        for (int i = 1; ok && i <= documents; ++i)
            ok = fecho.documento(i);
    }
    sqlite3_close(direct);
    return ok;
}

// The rows a run leaves, but for the clock's values.
std::string rowsOf(const QString &folder)
{
    wd::db::tsql::FunctionContext context;
    sqlite3 *direct = wd::bench::openDirect(folder + QStringLiteral("/Pravenor0001.sqlite"), context);
    std::string out;
    for (const char *sql : {"SELECT * FROM MovCliente ORDER BY NumRegisto", "SELECT * FROM MovProduto ORDER BY NumRegisto",
                            "SELECT * FROM HistoricoGuias ORDER BY NumRegisto", "SELECT * FROM TabTipoMov ORDER BY NumRegisto",
                            "SELECT * FROM LogGeral ORDER BY NumRegisto"}) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(direct, sql, -1, &st, nullptr) != SQLITE_OK)
            continue;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const QByteArray name = QByteArray(sqlite3_column_name(st, c)).toLower();
                if (name.contains("datasys") || name == "hora")
                    continue;
                const unsigned char *v = sqlite3_column_text(st, c);
                out += name.constData() + std::string("=") + (v ? reinterpret_cast<const char *>(v) : "NULL") + ";";
            }
            out += "\n";
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(direct);
    return out;
}

double secondsOf(const std::function<bool()> &work, bool &ok)
{
    const auto start = std::chrono::steady_clock::now();
    ok = work() && ok;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString pristine = dir.filePath(QStringLiteral("fixture"));
    {
        auto engine = wd::bench::createCompany(pristine);
        auto session = wd::bench::openCompany(*engine);
        std::vector<wd::db::BoundParameter> none;
        for (const char *sql : fixture)
            session->execute(QString::fromLatin1(sql), none);
        session->execute(QStringLiteral("CHECKPOINT"), none);
    }
    for (const QString &name : QDir(pristine).entryList({QStringLiteral("*-wal"), QStringLiteral("*-shm")}, QDir::Files))
        QFile::remove(pristine + u'/' + name);
    wd::gUtilizador() = QStringLiteral("01");

    wd::gUtilizador() = QStringLiteral("01");
    bool ok = true;
    const int runs = wd::bench::runsWanted(3);
    std::vector<double> a, b;
    for (int r = 0; r < runs; ++r) {
        a.push_back(secondsOf([&] { return runOurs(freshCopy(pristine, dir.filePath(QStringLiteral("ours")))); }, ok));
        b.push_back(
            secondsOf([&] { return runReference(freshCopy(pristine, dir.filePath(QStringLiteral("reference")))); }, ok));
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    const double ours = a[a.size() / 2], reference = b[b.size() / 2];
    const std::string oursRows = rowsOf(dir.filePath(QStringLiteral("ours")));
    const std::string referenceRows = rowsOf(dir.filePath(QStringLiteral("reference")));
    if (oursRows != referenceRows || oursRows.empty()) {
        size_t at = 0;
        while (at < oursRows.size() && at < referenceRows.size() && oursRows[at] == referenceRows[at])
            ++at;
        const size_t from = oursRows.rfind('\n', at) == std::string::npos ? 0 : oursRows.rfind('\n', at) + 1;
        std::fprintf(stderr, "the rows differ from the reference's:\n%s\n---\n%s\n", oursRows.substr(from, 600).c_str(),
                     referenceRows.substr(from, 600).c_str());
        ok = false;
    }
    std::printf("BENCH posting.close_document ratio=%.3f ours=%.6fs reference=%.6fs runs=%d documents=%d lines=%d "
                "ms_per_document=%.3f reference_ms_per_document=%.3f\n",
                reference > 0 ? ours / reference : 0.0, ours, reference, runs, documents,
                wd::test::posto::LinhasPorDocumento, 1000 * ours / documents,
                1000 * reference / documents);
    std::fflush(stdout);
    return ok ? 0 : 1;
}
