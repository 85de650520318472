/*
 * Runs the processing from the first checks to the final result. processaVales calls verifica,
 * configura, verificaCliente and lanca, stopping at the first false; each relies on fields set
 * before it, so their order is fixed. Inside the transaction, escreve confirms the vouchers, finds
 * a number, spends the vouchers and posts the credit, and passes a Recusa back instead of showing
 * it. Once lanca has committed, a later error changes only the result reported, not what was
 * written.
 */
#include "loyalty/vouchers/processamento_vales.h"
#include "loyalty/vouchers/processamento_detalhe.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/lookup/field_lookup.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/amounts.h"
#include "core/session/session_state.h"
#include "core/session/transaccao_empresa.h"
#include "loyalty/vouchers/regras_vales.h"
#include "loyalty/vouchers/vales.h"
#include "lookups/pesquisa_tabelas.h"
#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"
#include "rules/ravo/ravo.h"

namespace wd::loyalty::vales {

using namespace ravo_pricing;

ValoresCredito valoresCredito(Currency gasto, Currency taxa)
{
    const int casas = parametrosGerais().gCasasDecimais;
    ValoresCredito v;
    // The VAT is taken by subtraction so that incidence and VAT add up to the amount spent
    // exactly. With 50.00 at 23% and 2 decimals, 50 / 1.23 = 40.6504 gives an incidence of 40.65
    // and VAT of 9.35.
    v.incidencia = ArredondaValor(cur(dbl(gasto) / (dbl(taxa) / 100 + 1)), casas, 1);
    v.iva = gasto - v.incidencia;
    v.total = ArredondaValor(gasto, casas, 1);
    return v;
}

namespace detalhe {

bool semLigacao(const QString &afecta)
{
    return afecta == QLatin1String("S+") || afecta == QLatin1String("S-") || afecta == QLatin1String("NA");
}

// Keeps a reference to the request, which must therefore outlive this object.
Processamento::Processamento(const PedidoProcessamento &pedido) : p(pedido) {}

// Returns false each time, so a check can show its message and fail in one statement.
bool Processamento::recusa(const QString &texto)
{
    forms::msgBox(texto, forms::vbCritical);
    return false;
}

bool Processamento::verifica()
{
    if (p.documentos <= 0)
        return recusa(QStringLiteral("Não tem Documentos para Processar!"));
    if (p.vales.isEmpty())
        return recusa(QStringLiteral("Não tem Vales para Processar!"));
    if (p.novoTipo.trimmed().isEmpty() || p.novoNumero.trimmed().isEmpty() || p.novaData.trimmed().isEmpty())
        return recusa(QStringLiteral("Não seleccionou o Documento!"));
    return true;
}

bool Processamento::configura()
{
    dataDoc = gEDiv().PData(p.dataDoc);
    dataCredito = gEDiv().PData(p.novaData);
    // PData puts the year first, so the first four characters are the year; dataDoc is cut the
    // same way elsewhere.
    anoCredito = dataCredito.left(4);
    afectaCliDoc = campoTipo(p.tipoDoc, QStringLiteral("AfectaCli"));
    const std::optional<Row> config =
        primeiraConfiguracao(QStringLiteral("TipoAbateSemCaixa,IvaSemCaixa,TipoAbateComCaixa,IvaComCaixa"));
    afectaCaixaDoc = campoTipo(p.tipoDoc, QStringLiteral("AfectaCaixa"));
    if (config) {
        // The columns come in pairs of type and VAT code: 0 and 1 serve a chosen document that
        // does not touch cash ("NA"), 2 and 3 serve the others.
        const int k = afectaCaixaDoc == QLatin1String("NA") ? 0 : 2;
        tipoCredito = texto(config->at(k));
        ivaCredito = texto(config->at(k + 1));
        taxa = lookups::gPesquisaTabelas().IVAtaxa_cur(ivaCredito);
    }
    // Catches both a missing configuration row and a blank type, since tipoCredito is blank in
    // either case.
    if (tipoCredito.trimmed().isEmpty())
        return recusa(QStringLiteral("Não tem as configurações de Vales definidas!"));
    return true;
}

bool Processamento::verificaCliente()
{
    ado::Connection &conn = gConnEmpresa();
    if (!gRavo().ValidaTipoClassifica(conn, tipoCredito, dataCredito, true))
        return false;
    gRavo().VerificaSujeitoPassivo(conn, tipoCredito, p.cliente);
    QString cliFor = QStringLiteral("C");
    if (!gRavo().VerificaSujeitoPassivo_FICHA(cliFor, p.cliente, conn, QString()))
        return false;
    QString pais, contribuinte;
    cliFor = QStringLiteral("C");
    gRavo().ValidaContribuinte(pais, contribuinte, cliFor, p.cliente, true);
    return true;
}

bool Processamento::lanca()
{
    std::optional<Recusa> motivo;
    {
        // The inner block ends the transaction's life before any message is shown; leaving it
        // without commit, by refusal or exception, discards the writes.
        TransaccaoEmpresa transaccao(gConnEmpresa());
        // Taken before anything is read, so the vouchers and the number are checked with the lock
        // already held.
        bloqueiaClientes(gConnEmpresa());
        motivo = escreve();
        if (!motivo)
            transaccao.commit();
    }
    // Told once the transaction is gone, so that no lock waits on the user.
    if (motivo) {
        forms::setMousePointer(forms::MousePointer::Default);
        forms::msgBox(motivo->texto, forms::vbCritical);
        // Only some refusals carry this second text, such as the message left by a failed posting.
        if (!motivo->aviso.trimmed().isEmpty())
            forms::msgBox(motivo->aviso, forms::vbExclamation);
        return false;
    }
    return true;
}

std::optional<Recusa> Processamento::escreve()
{
    // Confirming comes before any write, because gastaVales adds the rows that would change what
    // confirmaVales reads.
    if (auto r = confirmaVales())
        return r;
    if (auto r = numeroLivre())
        return r;
    if (auto r = gastaVales())
        return r;
    if (auto r = lancaCredito())
        return r;
    // The link and the balance changes need both documents to carry balances: "NA", "S+" or "S-"
    // on either side skips them.
    if (!semLigacao(afectaCliCredito) && !semLigacao(afectaCliDoc))
        ligaEDesconta();
    // Runs after lancaCredito, which may have changed numeroCredito.
    gRavo().ActTabTipoMov(tipoCredito, numeroCredito, gConnEmpresa());
    return lancaCaixa();
}

// Compares the list shown in the window with the database as it stands under the lock. A voucher
// of 50 with 20 already used must be listed with 30 open; if 10 more was used meanwhile, 20 no
// longer matches and the whole processing is refused.
std::optional<Recusa> Processamento::confirmaVales()
{
    Vales vales;
    for (const ValeListado &v : p.vales) {
        // The blank Descontado_Tipo selects the issue row, as use rows carry the type of the
        // document they were spent on.
        const std::optional<Row> emitido =
            linha(gConnEmpresa(),
                  QStringLiteral("Select Eliminado,Vale_Total,DataValidade from Vales_Mov where NumeroVale=? and "
                                 "Serie=? and Descontado_Tipo='' order by NumRegisto"),
                  {v.numero, v.serie});
        // Expiry is judged at the credit document's date, not at today's.
        const bool valido = emitido && texto(emitido->at(0)) != QLatin1String("S")
                            && dinheiro(emitido->at(1)) - vales.Valor_Abatido_Vale_cur(v.numero, v.serie) == v.aberto()
                            && !valeExpirado(texto(emitido->at(2)), dataCredito);
        if (!valido)
            return Recusa{QStringLiteral("Não foi possível processar o vale Nº ") + v.numero, {}};
    }
    return std::nullopt;
}

// Starts from the number in the window and changes it only while it is taken. If 12 is used and
// the numerator proposes 15, then 15 is tried; if that is used too, the next is 16.
std::optional<Recusa> Processamento::numeroLivre()
{
    const Recusa semNumero{QStringLiteral("Não foi possível processar o valor na Conta Corrente do Cliente"), {}};
    numeroCredito = p.novoNumero.trimmed();
    bool propostoPeloNumerador = false;
    for (int tentativas = 0; usado(numeroCredito); ++tentativas) {
        // Reached after 1000 replacements when the last one is also taken.
        if (tentativas >= kTentativasNumero)
            return semNumero;
        ado::Connection &conn = gConnEmpresa();
        const QString proposto = gRavo().ProximoNumTabTipoMov(tipoCredito, dataCredito, conn);
        // The numerator moves only once the header is written: past its own
        // proposal the numbers are stepped one by one.
        if (!propostoPeloNumerador && proposto != numeroCredito && !proposto.isEmpty())
            numeroCredito = proposto;
        else
            numeroCredito = gEDiv().Zerar(QString::number(numeroCredito.toLongLong() + 1), 8, QStringLiteral("0"), true);
        propostoPeloNumerador = true;
    }
    return std::nullopt;
}

// The year is part of the key, so the same number in another year does not count as used.
bool Processamento::usado(const QString &numero) const
{
    return linha(gConnEmpresa(), QStringLiteral("Select Numero from MovCliente where tipo=? and Numero=? and Ano=?"),
                 {tipoCredito, numero, anoCredito})
        .has_value();
}

// Spends the vouchers in list order until the chosen document's balance is covered. With a balance
// of 50 and vouchers open for 30 and 40, the first is spent whole, the second gives 20, and its
// other 20 becomes a new series; gasto ends at 50.
std::optional<Recusa> Processamento::gastaVales()
{
    Vales vales;
    gasto = Currency();
    observacao = QStringLiteral("Referente ao(s) Seguinte(s) Vale(s):");
    for (const ValeListado &v : p.vales) {
        observacao += QStringLiteral("\r\n - ") + v.numero + u' ' + v.serie + QStringLiteral(" emitido em ") + v.dataDoc;
        const Currency aberto = v.aberto();
        Currency resto;
        if (gasto + aberto <= p.saldo) {
            gasto += aberto;
        } else {
            const Currency usadoAqui = p.saldo - gasto;
            resto = aberto - usadoAqui;
            gasto += usadoAqui;
        }
        const QString origem = gEDiv().PData(v.dataDoc), validade = gEDiv().PData(v.validade);
        // The use row takes the full open amount even when only part is needed, 40 in that
        // example. This closes the old series, and the unspent part lives on only in the new one.
        if (!vales.Lanca_Vales_Mov_bln(v.numero, v.serie, v.cliente, v.tipo, v.numeroDoc, origem, v.valor, validade,
                                       p.tipoDoc, p.numeroDoc, dataDoc, aberto, {}))
            return Recusa{QStringLiteral("Não foi possível processar o vale Nº ") + v.numero, {}};
        if (resto > Currency()) {
            const QString serie = proximaSerie(gConnEmpresa(), v.numero);
            // The new series keeps the number, origin and validity, but has no spending document
            // and nothing used, so it can be spent later like an issued voucher.
            if (!vales.Lanca_Vales_Mov_bln(v.numero, serie, v.cliente, v.tipo, v.numeroDoc, origem, resto, validade, {},
                                           {}, {}, Currency(), {}))
                return Recusa{QStringLiteral("Não foi possível processar o RESTO do vale Nº ") + v.numero, {}};
            // Kept for imprime, which prints the new series after the commit.
            valeResto = v.numero;
            serieResto = serie;
            // A rest means the balance is exhausted, so the remaining vouchers are left unspent
            // and at most one rest is created.
            break;
        }
    }
    return std::nullopt;
}

} // namespace detalhe

Resultado processaVales(const PedidoProcessamento &pedido)
{
    detalhe::Processamento proc(pedido);
    // Two separate try blocks keep the outcomes apart: an error here means the processing did not
    // go through, while one in the second comes after the commit and must not be reported as
    // unprocessed, or the user might run it again.
    try {
        if (!proc.verifica() || !proc.configura() || !proc.verificaCliente() || !proc.lanca())
            return Resultado::NaoProcessado;
    } catch (const std::exception &e) {
        // The reporter rolls the open transaction back.
        forms::setMousePointer(forms::MousePointer::Default);
        Erros(e, pedido.caption, QStringLiteral("Processar"));
        return Resultado::NaoProcessado;
    }
    try {
        proc.concluiDepoisDoCommit();
    } catch (const std::exception &e) {
        Erros(e, pedido.caption, QStringLiteral("Processar"));
        return Resultado::ProcessadoComErro;
    }
    return Resultado::Processado;
}

} // namespace wd::loyalty::vales
