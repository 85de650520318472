// The VAT-rate change of an open document of 500 lines: UpdateTabIvaDocsAbertos
// with its checks, the question answered "&Sim", both passes (the code's
// change for most lines, the product's for one line in five), every
// recomputation with its rounding reads and the other taxes, in its
// transaction. Against the same statements prepared once and bound per call
// straight on the SQLite file, with the same arithmetic on the values read.
// Each run starts from the same document (restored untimed), and both sides
// must leave the same rows.

#include "bench_company.h"
#include "bench_util.h"

#include "core/parameters/parametros_gerais.h"
#include "core/session/amounts.h"
#include "core/session/session_state.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/engines.h"
#include "platform/db/ado/recordset.h"
#include "platform/forms/prompt_service.h"
#include "rules/ravo/ravo.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using wd::Currency;

constexpr int lineCount = 500;

QString produto(int i) { return QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0')); }

void executa(wd::ado::Connection &conn, const QString &sql) { conn.Execute(sql, nullptr, wd::ado::adExecuteNoRecords); }

void preenche(wd::ado::Connection &conn)
{
    executa(conn, QStringLiteral("insert into ParamGeral (NomeEmpresa) values ('Bench')"));
    executa(conn, QStringLiteral("insert into TabIva (Codigo,Taxa,Incluido,TaxaInerente,IvaServicos) values "
                                 "('23',23,0,23,0),('13',13,0,13,0),('N3',13,1,13,0)"));
    executa(conn, QStringLiteral("insert into TabTipoMov (Codigo,Modulo,TipoMovClassifica) values ('FAC','FC','FT')"));
    executa(conn, QStringLiteral(
                      "insert into Clientes (Codigo,Descricao,decvalor,arrevalor,decdesc,arredesc,decmerlin,arremerlin,"
                      "decdesclin,arredesclin,decivalin,arreivalin,decmergeral,arremergeral,decdescgeral,arredescgeral,"
                      "decivageral,arreivageral,dectotalgeral,arretotalgeral) values "
                      "('C1','Cliente',2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1)"));
    // The whole code 23 becomes N3 (13 %, VAT included, the net price
    // recomputed from the price with VAT); one product in five has its own
    // change 23 -> 13 on the same day.
    executa(conn, QStringLiteral("insert into TabIva_Alteracoes (CodigoIva,CodigoIvaEquivalencia,DataExecucao,"
                                 "JaExecutado,ActualizaDocAberto_FC,ActualizaDocAberto_FF,"
                                 "ActualizaDocAberto_PrecoAplicado,ActualizaDocAberto_Preco,ActualizaDocAberto_DEC) "
                                 "values ('23','N3','2024-01-01',1,1,1,0,1,2)"));
    executa(conn, QStringLiteral("begin transaction"));
    for (int i = 0; i < lineCount; ++i) {
        const bool medic = i % 25 == 3;
        executa(conn, QStringLiteral("insert into Produtos (Codigo,Descricao,IvaTabVenda,IvaTaxaVenda,Medic,"
                                     "Medic_RetiraIvaCompras,IvaTaxaCompra) values ('%1','Produto %1','23',23,%2,%3,6)")
                          .arg(produto(i), medic ? QStringLiteral("'1'") : QStringLiteral("NULL"))
                          .arg(medic ? 1 : 0));
        if (i % 5 == 0)
            executa(conn, QStringLiteral("insert into TabIva_AlteracoesProdutos (Produto,IvaTabVendaAnt,IvaTabVenda,"
                                         "IvaTabCompraAnt,IvaTabCompra,DataExecucao,JaExecutado,ActualizaDocAberto_FC,"
                                         "ActualizaDocAberto_FF,ActualizaDocAberto_PrecoAplicado,"
                                         "ActualizaDocAberto_Preco,ActualizaDocAberto_DEC) values "
                                         "('%1','23','13','23','13','2024-01-01',1,1,1,0,0,2)")
                              .arg(produto(i)));
        const int quantidade = i % 5 + 1;
        const double preco = 10 + i * 0.01;
        const double aplicado = preco * 1.23 + (i % 25 == 3 ? 0.5 : 0);
        const double iliquido = quantidade * preco;
        const int d1 = i % 3 * 5, d2 = i % 2 * 2;
        const bool irs = i % 7 == 0;
        executa(conn, QStringLiteral("insert into MovProduto (Tipo,Numero,Fechado,CliFor,Terceiro,Utilizador,Codigo,"
                                     "Data,IvaTabela,IvaTaxa,QuantNormal,Preco,PrecoAplicado,ValorIliq,DescontoPer1,"
                                     "DescontoPer2,DescontoPer3,ValDesconto1,ValDesconto2,ValDesconto3,TotalDesconto,"
                                     "ValorIva,TaxaIRS,IncidIRS,ValorIRS,Identifica,Aplic) values ('FAC','','N','C',"
                                     "'C1','01','%1','2024-01-05','23',23,%2,%3,%4,%5,%6,%7,0,0,0,0,0,0,%8,%9,0,"
                                     "'{L%10}','FC')")
                          .arg(produto(i))
                          .arg(quantidade)
                          .arg(preco, 0, 'f', 2)
                          .arg(aplicado, 0, 'f', 2)
                          .arg(iliquido, 0, 'f', 2)
                          .arg(d1)
                          .arg(d2)
                          .arg(irs ? 25 : 0)
                          .arg(irs ? iliquido : 0.0, 0, 'f', 2)
                          .arg(i, 4, 10, QLatin1Char('0')));
        if (i % 4 == 0)
            executa(conn, QStringLiteral("insert into ImpostosMovProduto (Tipo,Numero,Ano,CliFor,Terceiro,Produto,"
                                         "Identifica,CodigoImposto,Imposto,ValorIVA,TaxaIVA,TabIVA) values "
                                         "('FAC','','','C','C1','%1','{L%2}','A',%3,0,23,'23')")
                              .arg(produto(i))
                              .arg(i, 4, 10, QLatin1Char('0'))
                              .arg(0.25 + i * 0.003, 0, 'f', 4));
    }
    executa(conn, QStringLiteral("commit transaction"));
}

// The question is answered "&Sim"; any other window is closed.
class AnswerYes : public wd::forms::PromptAnswerer {
public:
    int answerMessage(const wd::forms::Prompt &) override { return 1; }
    void answerWindow(const wd::forms::Prompt &prompt) override
    {
        if (auto *sim = prompt.window->findChild<QPushButton *>(QStringLiteral("cmdBotao1"))) {
            ++questions;
            sim->click();
            return;
        }
        prompt.window->hide();
    }
    int questions = 0;
};

// The reference: the routine's statements, prepared once and bound per call.
class Referencia {
public:
    explicit Referencia(sqlite3 *db) : m_db(db) {}
    ~Referencia()
    {
        for (auto &[sql, st] : m_st)
            sqlite3_finalize(st);
    }
    long statements = 0;

    void corre()
    {
        const QByteArray ref = "2024-01-05", tipo = "FAC", terceiro = "C1", utilizador = "01";
        // The latest executed dates, the type's module.
        QByteArray dataCodigo = primeiro("SELECT DataExecucao FROM TabIva_Alteracoes WHERE JaExecutado = 1 AND "
                                         "DataExecucao <= ?1 ORDER BY DataExecucao DESC LIMIT 1",
                                         {ref});
        QByteArray dataProduto = primeiro("SELECT DataExecucao FROM TabIva_AlteracoesProdutos WHERE JaExecutado = 1 "
                                          "AND DataExecucao <= ?1 ORDER BY DataExecucao DESC LIMIT 1",
                                          {ref});
        if (dataProduto < dataCodigo)
            dataProduto.clear();
        const QByteArray modulo = primeiro("SELECT Modulo FROM TabTipoMov WHERE codigo = ?1", {tipo});
        // Pending changes of the document's codes.
        std::vector<QByteArray> codigos;
        {
            sqlite3_stmt *s = st("SELECT DISTINCT IvaTabela FROM MovProduto WHERE NumRegisto > 0 AND Tipo = ?1 AND "
                                 "ifnull(Numero, '') = '' AND ifnull(Fechado, '') <> 'S' AND Terceiro = ?2 AND "
                                 "Utilizador = ?3");
            bind(s, 1, tipo);
            bind(s, 2, terceiro);
            bind(s, 3, utilizador);
            while (sqlite3_step(s) == SQLITE_ROW)
                codigos.push_back(texto(s, 0));
        }
        if (codigos.size() != 1)
            std::abort();
        if (!primeiro("SELECT NumRegisto FROM TabIva_Alteracoes WHERE JaExecutado = 0 AND DataExecucao <> '' AND "
                      "DataExecucao <= ?1 AND (CodigoIva = ?2) LIMIT 1",
                      {ref, codigos[0]})
                 .isEmpty()
            || !primeiro("SELECT NumRegisto FROM TabIva_AlteracoesProdutos WHERE JaExecutado = 0 AND DataExecucao <> '' "
                         "AND DataExecucao <= ?1 AND (IvaTabVendaAnt = ?2) LIMIT 1",
                         {ref, codigos[0]})
                    .isEmpty())
            std::abort();
        // A line under a replaced code, then the type's class for the question.
        const QByteArray encontrada =
            primeiro("SELECT m.NumRegisto FROM MovProduto m JOIN TabIva_Alteracoes a ON a.CodigoIva = m.IvaTabela "
                     "WHERE m.NumRegisto > 0 AND m.Tipo = ?1 AND ifnull(m.Numero, '') = '' AND ifnull(m.Fechado, '') "
                     "<> 'S' AND m.Terceiro = ?2 AND m.Utilizador = ?3 AND a.JaExecutado = 1 AND a.DataExecucao <= ?4 "
                     "AND a.DataExecucao = ?5 AND ((m.CliFor = 'C' AND a.ActualizaDocAberto_FC = 1) OR (m.CliFor = 'F' "
                     "AND a.ActualizaDocAberto_FF = 1)) AND ifnull((SELECT COUNT(NumRegisto) FROM "
                     "TabIva_AlteracoesProdutos p WHERE p.Produto = m.Codigo AND p.JaExecutado = 1 AND "
                     "p.DataExecucao = ?6), 0) = 0 LIMIT 1",
                     {tipo, terceiro, utilizador, ref, dataCodigo, dataProduto});
        const QByteArray classe = primeiro("SELECT TipoMovClassifica FROM TabTipoMov WHERE codigo = ?1", {tipo});
        if (encontrada.isEmpty() || classe != "FT" || modulo != "FC")
            std::abort();

        passo("BEGIN IMMEDIATE");
        passagem(st("SELECT m.NumRegisto, m.Data, m.IvaTabela, m.IvaTaxa, m.QuantNormal, m.Preco, m.PrecoAplicado, "
                    "m.ValorIliq, m.DescontoPer1, m.DescontoPer2, m.DescontoPer3, m.CliFor, m.Terceiro, "
                    "m.TotalDesconto, m.Identifica, m.TaxaIRS, m.IncidIRS, TabIva.Codigo, TabIva.Taxa, "
                    "TabIva.Incluido, a.ActualizaDocAberto_PrecoAplicado, a.ActualizaDocAberto_Preco, "
                    "a.ActualizaDocAberto_DEC, Produtos.Medic, Produtos.Medic_RetiraIvaCompras, Produtos.IvaTaxaCompra "
                    "FROM MovProduto m JOIN TabIva_Alteracoes a ON a.CodigoIva = m.IvaTabela JOIN TabIva ON "
                    "TabIva.Codigo = a.CodigoIvaEquivalencia JOIN Produtos ON Produtos.Codigo = m.Codigo WHERE "
                    "m.NumRegisto > 0 AND m.Tipo = ?1 AND ifnull(m.Numero, '') = '' AND ifnull(m.Fechado, '') <> 'S' "
                    "AND m.Terceiro = ?2 AND m.Utilizador = ?3 AND a.JaExecutado = 1 AND a.DataExecucao <= ?4 AND "
                    "a.DataExecucao = ?5 AND ((m.CliFor = 'C' AND a.ActualizaDocAberto_FC = 1) OR (m.CliFor = 'F' AND "
                    "a.ActualizaDocAberto_FF = 1)) AND ifnull((SELECT COUNT(NumRegisto) FROM "
                    "TabIva_AlteracoesProdutos p WHERE p.Produto = m.Codigo AND p.JaExecutado = 1 AND "
                    "p.DataExecucao = ?6), 0) = 0"),
                 {tipo, terceiro, utilizador, ref, dataCodigo, dataProduto});
        passagem(st("SELECT m.NumRegisto, m.Data, m.IvaTabela, m.IvaTaxa, m.QuantNormal, m.Preco, m.PrecoAplicado, "
                    "m.ValorIliq, m.DescontoPer1, m.DescontoPer2, m.DescontoPer3, m.CliFor, m.Terceiro, "
                    "m.TotalDesconto, m.Identifica, m.TaxaIRS, m.IncidIRS, TabIva.Codigo, TabIva.Taxa, "
                    "TabIva.Incluido, p.ActualizaDocAberto_PrecoAplicado, p.ActualizaDocAberto_Preco, "
                    "p.ActualizaDocAberto_DEC, Produtos.Medic, Produtos.Medic_RetiraIvaCompras, Produtos.IvaTaxaCompra "
                    "FROM MovProduto m JOIN TabIva_AlteracoesProdutos p ON p.Produto = m.Codigo AND "
                    "p.IvaTabVendaAnt = m.IvaTabela JOIN TabIva ON TabIva.Codigo = p.IvaTabVenda JOIN Produtos ON "
                    "Produtos.Codigo = m.Codigo WHERE m.NumRegisto > 0 AND p.ActualizaDocAberto_FC = 1 AND "
                    "m.Tipo = ?1 AND ifnull(m.Numero, '') = '' AND ifnull(m.Fechado, '') <> 'S' AND m.Terceiro = ?2 "
                    "AND m.Utilizador = ?3 AND p.JaExecutado = 1 AND p.DataExecucao <= ?4 AND p.DataExecucao = ?5"),
                 {tipo, terceiro, utilizador, ref, dataProduto});
        passo("COMMIT");
    }

private:
    // The columns of a pass, in the order selected.
    enum { cNum, cData, cIvaTabela, cIvaTaxa, cQuant, cPreco, cAplicado, cIliq, cD1, cD2, cD3, cCliFor, cTerceiro,
           cTotalDesconto, cIdentifica, cTaxaIRS, cIncidIRS, cNovoCodigo, cNovaTaxa, cIncluido, cActAplicado,
           cActPreco, cActDec, cMedic, cMedicRetira, cTaxaCompra, cColunas };
    struct Linha {
        sqlite3_int64 num = 0;
        QByteArray ivaTabela, cliFor, terceiro, identifica, novoCodigo;
        std::array<Currency, cColunas> v{};
        std::array<bool, cColunas> nulo{};
        std::array<bool, cColunas> flag{};
    };

    sqlite3_stmt *st(const char *sql)
    {
        auto it = m_st.find(sql);
        if (it == m_st.end()) {
            sqlite3_stmt *s = nullptr;
            if (sqlite3_prepare_v2(m_db, sql, -1, &s, nullptr) != SQLITE_OK) {
                std::fprintf(stderr, "reference: %s: %s\n", sql, sqlite3_errmsg(m_db));
                std::abort();
            }
            it = m_st.emplace(sql, s).first;
        }
        sqlite3_reset(it->second);
        ++statements;
        return it->second;
    }
    void passo(const char *sql)
    {
        if (sqlite3_step(st(sql)) != SQLITE_DONE)
            std::abort();
    }
    static void bind(sqlite3_stmt *s, int i, const QByteArray &v)
    {
        sqlite3_bind_text(s, i, v.constData(), int(v.size()), SQLITE_STATIC);
    }
    static void bind(sqlite3_stmt *s, int i, Currency v) { wd::bench::bindMoney(s, i, v); }
    static QByteArray texto(sqlite3_stmt *s, int c)
    {
        return QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(s, c)), sqlite3_column_bytes(s, c));
    }
    static Currency dinheiro(sqlite3_stmt *s, int c)
    {
        return wd::bench::moneyColumn(s, c);
    }
    // A switch as the routine reads it: 1, as a number or a text.
    static bool ligado(sqlite3_stmt *s, int c)
    {
        return sqlite3_column_type(s, c) != SQLITE_NULL && sqlite3_column_double(s, c) == 1.0;
    }
    QByteArray primeiro(const char *sql, std::initializer_list<QByteArray> valores)
    {
        sqlite3_stmt *s = st(sql);
        int i = 0;
        for (const QByteArray &v : valores)
            bind(s, ++i, v);
        const QByteArray valor = sqlite3_step(s) == SQLITE_ROW ? texto(s, 0) : QByteArray();
        sqlite3_reset(s); // no read left open
        return valor;
    }
    static Currency percentagemDe(Currency valor, Currency taxa) { return Currency::fromDouble((valor * taxa).toDouble() / 100); }

    // The entity's rounding at a level, read each time as the routine reads it.
    Currency arredonda(const Linha &l, Currency valor, int nivel)
    {
        if (valor == Currency())
            return {};
        sqlite3_stmt *s = st(l.cliFor == "F"
                                 ? "SELECT decvalor, arrevalor, decdesc, arredesc, deciva, arreiva, decmerlin, "
                                   "arremerlin, decdesclin, arredesclin, decivalin, arreivalin, decmergeral, "
                                   "arremergeral, decdescgeral, arredescgeral, decivageral, arreivageral, "
                                   "dectotalgeral, arretotalgeral FROM Fornece WHERE codigo = ?1"
                                 : "SELECT decvalor, arrevalor, decdesc, arredesc, deciva, arreiva, decmerlin, "
                                   "arremerlin, decdesclin, arredesclin, decivalin, arreivalin, decmergeral, "
                                   "arremergeral, decdescgeral, arredescgeral, decivageral, arreivageral, "
                                   "dectotalgeral, arretotalgeral FROM Clientes WHERE codigo = ?1");
        bind(s, 1, l.terceiro);
        int decimais = 0, modo = 0;
        if (sqlite3_step(s) == SQLITE_ROW) {
            decimais = sqlite3_column_int(s, (nivel - 1) * 2);
            modo = sqlite3_column_int(s, (nivel - 1) * 2 + 1);
        }
        sqlite3_reset(s);
        const int casas = wd::parametrosGerais().gCasasDecimais;
        if (casas < decimais)
            return wd::ArredondaValor(valor, casas, 1);
        return wd::ArredondaValor(valor, decimais, modo);
    }

    void passagem(sqlite3_stmt *s, std::initializer_list<QByteArray> valores)
    {
        int i = 0;
        for (const QByteArray &v : valores)
            bind(s, ++i, v);
        std::vector<Linha> linhas;
        while (sqlite3_step(s) == SQLITE_ROW) {
            Linha l;
            l.num = sqlite3_column_int64(s, cNum);
            l.ivaTabela = texto(s, cIvaTabela);
            l.cliFor = texto(s, cCliFor);
            l.terceiro = texto(s, cTerceiro);
            l.identifica = texto(s, cIdentifica);
            l.novoCodigo = texto(s, cNovoCodigo);
            for (int c : {cIvaTaxa, cQuant, cPreco, cAplicado, cIliq, cD1, cD2, cD3, cTotalDesconto, cTaxaIRS,
                          cIncidIRS, cNovaTaxa, cTaxaCompra})
                l.v[c] = dinheiro(s, c);
            for (int c : {cIncluido, cActAplicado, cActPreco, cMedic, cMedicRetira})
                l.flag[c] = ligado(s, c);
            l.nulo[cActDec] = sqlite3_column_type(s, cActDec) == SQLITE_NULL;
            l.v[cActDec] = Currency::fromInt(sqlite3_column_int(s, cActDec));
            linhas.push_back(std::move(l));
        }
        sqlite3_reset(s);
        for (const Linha &l : linhas)
            recalcula(l);
    }

    void recalcula(const Linha &l)
    {
        const auto cur = [](double x) { return Currency::fromDouble(x); };
        const Currency precoAntigo = l.v[cPreco];
        Currency preco = precoAntigo;
        Currency precoAplicado = l.v[cAplicado];
        const int casasPreco = wd::parametrosGerais().gCasasDecimaisPreco;
        if (l.flag[cMedic] && l.flag[cMedicRetira] && precoAplicado != preco)
            preco = wd::ArredondaValor(cur(precoAplicado.toDouble() / (1 + l.v[cTaxaCompra].toDouble() / 100)),
                                       casasPreco, 1);
        const Currency novaTaxa = l.v[cNovaTaxa];
        if (l.flag[cIncluido]) {
            if (l.flag[cActAplicado]) {
                if (l.nulo[cActDec])
                    std::abort();
                precoAplicado = wd::ArredondaValor(cur(preco.toDouble() * (1 + novaTaxa.toDouble() / 100)),
                                                   int(l.v[cActDec].scaled() / Currency::Scale), 1);
            }
            if (l.flag[cActPreco])
                preco = wd::ArredondaValor(cur(precoAplicado.toDouble() / (1 + novaTaxa.toDouble() / 100)), casasPreco,
                                           1);
        }
        Currency valorIliq = l.v[cIliq];
        Currency totalDesconto = l.v[cTotalDesconto];
        std::optional<std::array<Currency, 3>> descontos;
        if (preco != precoAntigo) {
            valorIliq = arredonda(l, l.v[cQuant] * preco, 4);
            const Currency d1 = percentagemDe(valorIliq, l.v[cD1]);
            const Currency d2 = percentagemDe(valorIliq - d1, l.v[cD2]);
            const Currency d3 = percentagemDe(valorIliq - d1 - d2, l.v[cD3]);
            totalDesconto = arredonda(l, d1 + d2 + d3, 5);
            descontos = std::array<Currency, 3>{d1, d2, d3};
        }
        const Currency valorIva = arredonda(l, percentagemDe(valorIliq - totalDesconto, novaTaxa), 6);
        std::optional<std::pair<Currency, Currency>> retencao;
        if (l.v[cIncidIRS] > Currency() && l.v[cTaxaIRS] > Currency()) {
            const Currency incidencia = valorIliq - totalDesconto;
            retencao = std::pair{incidencia, arredonda(l, percentagemDe(incidencia, l.v[cTaxaIRS]), 6)};
        }
        // One statement per shape of the update, as the routine builds it.
        static const char *const formas[4] = {
            "UPDATE MovProduto SET Preco = ?1, PrecoAplicado = ?2, IvaTabela = ?3, IvaTaxa = ?4, ValorIva = ?5 "
            "WHERE NumRegisto = ?6",
            "UPDATE MovProduto SET Preco = ?1, PrecoAplicado = ?2, IvaTabela = ?3, IvaTaxa = ?4, ValorIva = ?5, "
            "ValorIliq = ?6, ValDesconto1 = ?7, ValDesconto2 = ?8, ValDesconto3 = ?9, TotalDesconto = ?10 "
            "WHERE NumRegisto = ?11",
            "UPDATE MovProduto SET Preco = ?1, PrecoAplicado = ?2, IvaTabela = ?3, IvaTaxa = ?4, ValorIva = ?5, "
            "IncidIRS = ?6, ValorIRS = ?7 WHERE NumRegisto = ?8",
            "UPDATE MovProduto SET Preco = ?1, PrecoAplicado = ?2, IvaTabela = ?3, IvaTaxa = ?4, ValorIva = ?5, "
            "ValorIliq = ?6, ValDesconto1 = ?7, ValDesconto2 = ?8, ValDesconto3 = ?9, TotalDesconto = ?10, "
            "IncidIRS = ?11, ValorIRS = ?12 WHERE NumRegisto = ?13"};
        sqlite3_stmt *u = st(formas[(descontos ? 1 : 0) + (retencao ? 2 : 0)]);
        int n = 0;
        bind(u, ++n, preco);
        bind(u, ++n, precoAplicado);
        bind(u, ++n, l.novoCodigo);
        bind(u, ++n, novaTaxa);
        bind(u, ++n, valorIva);
        if (descontos) {
            bind(u, ++n, valorIliq);
            for (const Currency &d : *descontos)
                bind(u, ++n, d);
            bind(u, ++n, totalDesconto);
        }
        if (retencao) {
            bind(u, ++n, retencao->first);
            bind(u, ++n, retencao->second);
        }
        sqlite3_bind_int64(u, ++n, l.num);
        if (sqlite3_step(u) != SQLITE_DONE)
            std::abort();

        // The other taxes charged under the old code.
        sqlite3_stmt *t = st("SELECT NumRegisto, Imposto FROM ImpostosMovProduto WHERE Identifica = ?1 AND TabIva = ?2");
        bind(t, 1, l.identifica);
        bind(t, 2, l.ivaTabela);
        std::vector<std::pair<sqlite3_int64, Currency>> impostos;
        while (sqlite3_step(t) == SQLITE_ROW)
            impostos.emplace_back(sqlite3_column_int64(t, 0), dinheiro(t, 1));
        sqlite3_reset(t);
        for (const auto &[registo, imposto] : impostos) {
            sqlite3_stmt *w = st("UPDATE ImpostosMovProduto SET ValorIVA = ?1, TabIVA = ?2, TaxaIVA = ?3 "
                                 "WHERE NumRegisto = ?4");
            bind(w, 1, arredonda(l, percentagemDe(imposto, novaTaxa), 6));
            bind(w, 2, l.novoCodigo);
            bind(w, 3, novaTaxa);
            sqlite3_bind_int64(w, 4, registo);
            if (sqlite3_step(w) != SQLITE_DONE)
                std::abort();
        }
    }

    sqlite3 *m_db;
    std::map<std::string, sqlite3_stmt *> m_st;
};

void sql(sqlite3 *db, const char *text)
{
    char *error = nullptr;
    if (sqlite3_exec(db, text, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s (%d, autocommit %d)\n", text, error ? error : "", sqlite3_extended_errcode(db),
                     sqlite3_get_autocommit(db));
        std::abort();
    }
}

// What the change leaves: every line's and tax's changed columns, one text.
std::string estado(sqlite3 *db)
{
    std::string out;
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT group_concat(x, ';') FROM (SELECT NumRegisto || ':' || Preco || ':' || PrecoAplicado "
                       "|| ':' || IvaTabela || ':' || IvaTaxa || ':' || ValorIva || ':' || ValorIliq || ':' || "
                       "ValDesconto1 || ':' || ValDesconto2 || ':' || ValDesconto3 || ':' || TotalDesconto || ':' || "
                       "IncidIRS || ':' || ifnull(ValorIRS, '') AS x FROM MovProduto ORDER BY NumRegisto) UNION ALL "
                       "SELECT group_concat(y, ';') FROM (SELECT NumRegisto || ':' || ValorIVA || ':' || TabIVA || "
                       "':' || TaxaIVA AS y FROM ImpostosMovProduto ORDER BY NumRegisto)",
                       -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
        out += reinterpret_cast<const char *>(sqlite3_column_text(s, 0)) + std::string("|");
    sqlite3_finalize(s);
    return out;
}

double segundos(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    auto engine = wd::bench::createCompany(dir.path());
    wd::ado::Engines::registerEngine(wd::bench::benchServer, engine);
    wd::gConnEmpresa().Open(
        QStringLiteral("Provider=SQLOLEDB;Data Source=BENCH;Initial Catalog=Pravenor0001;User ID=sa;Password=x"));
    wd::gUtilizador() = QStringLiteral("01");
    wd::parametrosGerais().gCasasDecimais = 2;
    wd::parametrosGerais().gCasasDecimaisPreco = 2;
    preenche(wd::gConnEmpresa());

    wd::db::tsql::FunctionContext context;
    sqlite3 *direct = wd::bench::openCompanyFile(dir.path(), context);
    sqlite3_busy_timeout(direct, 10000);
    // The document as it was, to start each run from it (untimed).
    sql(direct, "CREATE TABLE BenchLinhas AS SELECT NumRegisto, Preco, PrecoAplicado, IvaTabela, IvaTaxa, ValorIva, "
                "ValorIliq, ValDesconto1, ValDesconto2, ValDesconto3, TotalDesconto, IncidIRS, ValorIRS FROM MovProduto");
    sql(direct, "CREATE TABLE BenchImpostos AS SELECT NumRegisto, ValorIVA, TabIVA, TaxaIVA FROM ImpostosMovProduto");
    const auto restaura = [&] {
        sql(direct, "BEGIN IMMEDIATE");
        sql(direct, "UPDATE MovProduto SET (Preco, PrecoAplicado, IvaTabela, IvaTaxa, ValorIva, ValorIliq, "
                    "ValDesconto1, ValDesconto2, ValDesconto3, TotalDesconto, IncidIRS, ValorIRS) = (SELECT Preco, "
                    "PrecoAplicado, IvaTabela, IvaTaxa, ValorIva, ValorIliq, ValDesconto1, ValDesconto2, "
                    "ValDesconto3, TotalDesconto, IncidIRS, ValorIRS FROM BenchLinhas b WHERE b.NumRegisto = "
                    "MovProduto.NumRegisto)");
        sql(direct, "UPDATE ImpostosMovProduto SET (ValorIVA, TabIVA, TaxaIVA) = (SELECT ValorIVA, TabIVA, TaxaIVA "
                    "FROM BenchImpostos b WHERE b.NumRegisto = ImpostosMovProduto.NumRegisto)");
        sql(direct, "COMMIT");
    };

    AnswerYes answerer;
    wd::forms::PromptService::instance().setAnswerer(&answerer);
    auto ours = [&] {
        wd::ado::Connection leitura = wd::gConnEmpresa();
        wd::ado::Connection gravacao = wd::gConnEmpresa();
        QString cliFor = QStringLiteral("C"), terceiro = QStringLiteral("C1");
        // False is its answer after a change made (the document is re-read).
        wd::gRavo().UpdateTabIvaDocsAbertos(leitura, gravacao, QStringLiteral("2024-01-05"), QStringLiteral("FAC"),
                                            QString(), QString(), QStringLiteral("01"), cliFor, terceiro, QString(),
                                            true, false, {}, {}, {}, {}, QStringLiteral("frmFacturacao"));
    };
    Referencia referencia(direct);
    auto reference = [&] { referencia.corre(); };

    const std::string antes = estado(direct);
    ours();
    const std::string nosso = estado(direct);
    restaura();
    if (estado(direct) != antes)
        std::abort();
    reference();
    const std::string deles = estado(direct);
    restaura();
    if (answerer.questions != 1 || nosso == antes || nosso != deles) {
        std::fprintf(stderr, "vat change: %d questions, %s\n", answerer.questions,
                     nosso == antes ? "nothing changed" : "the rows differ from the reference's");
        return 1;
    }

    const int runs = wd::bench::runsWanted(5);
    std::vector<double> a, b;
    const long antesRef = referencia.statements;
    for (int i = 0; i < runs; ++i) {
        a.push_back(segundos(ours));
        restaura();
        b.push_back(segundos(reference));
        restaura();
    }
    const long porCorrida = (referencia.statements - antesRef) / runs;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    const double oursMedian = a[a.size() / 2], refMedian = b[b.size() / 2];
    std::printf("BENCH rules.vat_change_500 ratio=%.3f ours=%.6fs reference=%.6fs runs=%d lines=500 "
                "statements=%ld\n",
                oursMedian / refMedian, oursMedian, refMedian, runs, porCorrida);
    std::fflush(stdout);
    wd::forms::PromptService::instance().setAnswerer(nullptr);
    sqlite3_close(direct);
    wd::gConnEmpresa().Close();
    wd::ado::Engines::unregisterEngine(wd::bench::benchServer);
    return 0;
}
