/*
 * Carries the ticked rows of a reflected-entry list to the database in stages: it checks the rows,
 * copies them out of the list into plain LinhaLista values, and inserts the copies one by one.
 * Both the checks and the copying end before a transaction is begun, so a refusal has nothing to
 * undo. The balance check stands between them and applies to journal writes alone. Refletiu is
 * assigned only after the inserts and any commit have succeeded, so a failed or refused write
 * leaves the caller's value as it was.
 */
#include "accounting/journal/grava_lancamentos_refletidos.h"

#include "accounting/journal/integracao_na_contabilidade.h"
#include "accounting/journal/relogio_reflexao.h"
#include "core/errors/error_reporter.h"
#include "core/lookup/field_lookup.h"
#include "core/session/session_state.h"
#include "core/session/transaccao_empresa.h"
#include "core/sql/comando_valores.h"
#include "platform/app_info.h"
#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"
#include "platform/runtime/rt_error.h"
#include "rules/ravo/ravo.h"

#include <optional>

namespace wd::accounting {

namespace grava_lancamentos_refletidos_cpp {

// The thirteen fields of a ticked row as the list gives them back.
struct LinhaLista {
    QString conta, numero, descricao, afecta, data, diario, codIva, contribuinte;
    Currency valor, valIva, taxaIva, valRecap;
    qint16 sinalRecap = 0;
};

LinhaLista leLinha(const LancamentosRefletidos &lista, long row)
{
    const auto texto = [&](Coluna c) { return lista.textoCru(c, row); };
    LinhaLista l;
    l.conta = texto(Coluna::Conta);
    l.numero = texto(Coluna::Numero);
    l.descricao = texto(Coluna::Descricao);
    l.afecta = texto(Coluna::Afecta);
    l.data = texto(Coluna::Data);
    l.diario = texto(Coluna::Diario);
    l.codIva = texto(Coluna::CodIva);
    l.contribuinte = texto(Coluna::Contribuinte);
    l.valor = lista.numero(Coluna::Valor, row);
    l.valIva = lista.numero(Coluna::ValIva, row);
    l.taxaIva = lista.numero(Coluna::TaxaIva, row);
    l.valRecap = lista.numero(Coluna::ValRecap, row);
    // The option's key; 0 when it holds no number.
    bool numero = false;
    // The flag tells a real 0 from a text that is no number: "-1" gives -1, while an empty text or
    // "1a" leaves the flag false and gives 0.
    const int sinal = texto(Coluna::SinalRecap).trimmed().toInt(&numero);
    l.sinalRecap = numero ? qint16(sinal) : qint16(0);
    return l;
}

// The levels whose ticked debits and credits differ, as a box tells them:
// each frame's caption and its "Saldo :" as the frame shows it.
QString niveisPorSaldar(const LancamentosRefletidos &lista)
{
    // An empty result means that no level is out of balance, which the caller takes as leave to
    // write. The balance texts come from the list's stored totals, so mostraTotais has to run
    // first.
    QString texto;
    for (Nivel n : {Nivel::Geral, Nivel::Analitica, Nivel::Orcamental}) {
        if (lista.saldo(n) == Currency())
            continue;
        if (!texto.isEmpty())
            texto += QStringLiteral("\r\r");
        // The totals hold three texts a level, debit, credit and balance, so the +2 picks the
        // balance: the level numbered 1 reads index 5.
        texto += legendaNivel(n) + QStringLiteral("\rSaldo : ") + lista.totais().textos[size_t(n) * 3 + 2].trimmed();
    }
    return texto;
}

// Writes one row to the listing table. Integracao, Reflete and Raminho get fixed values here and
// the user is gUtilizador, unlike the journal line, which takes Integracao from dados and a fixed
// user.
void insereIntegraDiario(const LinhaLista &l, const DadosGravacao &dados, const QDateTime &agora)
{
    ado::Connection &conn = gConnEmpresa();
    // The date comes back as SQL text and is joined to the statement as the last value, after the
    // bound ones. Column names, question marks and the value list pair up by position, so a new
    // column must be added to all three at the same place.
    const QString dataSys = gRavo().Get_DataSysServer_InsertIntoSQL(conn);
    comandoComValores(
        conn,
        QStringLiteral("Insert Into IntegraDiario (contacp, contasp, Tipo, numero, descricao, valor, afecta, data, "
                       "diario, ccusto, codiva, valiva, taxaIva, valRecap, sinalRecap, sinal, Integracao, "
                       "dataIntegracao, Reflete, ligacao, ObservaDoc, Raminho, Utilizador, DataSys) Values "
                       "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,")
            + dataSys + u')',
        {l.conta, Ravo::TiraPontos(l.conta), dados.strTipoMov, l.numero, l.descricao, l.valor, l.afecta, l.data,
         l.diario, QString(), l.codIva, l.valIva, l.taxaIva, l.valRecap, Variant::fromInteger(l.sinalRecap),
         Variant::fromInteger(sinalReflexao(l.afecta)), Variant::fromInteger(1),
         agora.date().toString(QStringLiteral("yyyy-MM-dd")), Variant::fromInteger(0), QString(), QString(),
         QStringLiteral("S"), gUtilizador()})
        .Execute(nullptr, ado::adExecuteNoRecords);
}

// Copies a row into the form the procedure call takes. The account keeps its dots, since the call
// itself derives the version without them. The fields not set here keep the defaults of
// LinhaDiario.
void insereDiario(ChamadaInsertMovDiario &chamada, const LinhaLista &l, const DadosGravacao &dados,
                  const QString &versao, const QDateTime &agora, const QString &dataIntegracao)
{
    LinhaDiario d;
    d.Conta = l.conta;
    d.Numero = l.numero;
    d.Descricao = l.descricao;
    d.Valor = l.valor;
    d.Afecta = l.afecta;
    d.Data = l.data;
    d.Diario = l.diario;
    d.CodIva = l.codIva;
    d.ValIva = l.valIva;
    d.TaxaIva = l.taxaIva;
    d.ValRecap = l.valRecap;
    d.SinalRecap = l.sinalRecap;
    d.Sinal = sinalReflexao(l.afecta);
    d.Integracao = dados.Integracao;
    d.DataIntegracao = dataIntegracao;
    // The accounting program outside reads the journal line's user as "SA".
    d.Utilizador = QStringLiteral("SA");
    d.DataSys = Date::fromDateTime(agora);
    d.ObservacaoGeral = dados.ObservacaoGeral;
    d.Contribuinte = l.contribuinte;
    d.Versao = versao;
    // Reaches the procedure only when versao passes versaoComParametrosSaft; otherwise the
    // parameter list ends before it.
    d.SaftTransactionDate = dados.strDataFor;
    chamada.executa(d);
}

// Gives the error box a number for any exception: an RtError brings its own, and the others share
// one fixed number.
long numeroDoErro(const std::exception &e)
{
    const auto *rt = dynamic_cast<const RtError *>(&e);
    return rt ? rt->number() : -2147467259;
}

} // namespace grava_lancamentos_refletidos_cpp

using namespace grava_lancamentos_refletidos_cpp;

// The match is exact, so "c" or "C " counts as the other side and gives 1.
qint16 sinalReflexao(const QString &afecta) { return afecta == QLatin1String("C") ? -1 : 1; }

bool GravaLancamentosRefletidos(LancamentosRefletidos &lista, const DadosGravacao &dados, bool paraListagem,
                                bool silencioso, qint16 &Refletiu)
{
    const QString versao = LeCampoTabela(QStringLiteral("Actualiza"), QStringLiteral("Versao"), QString(), QString(),
                                         QString(), gConnEmpresa3());
    // The ticked rows are noted before the check because verificaLinha unticks a row it refuses.
    // Rows count from 1, which leaves 0 free to mean "none refused" below.
    std::vector<long> marcadas;
    for (long row = 1; row <= lista.linhas(); ++row)
        if (lista.lvwLancamentos().isChecked(int(row)))
            marcadas.push_back(row);

    long recusada = 0;
    // The check stands first in the condition so that it runs for each ticked row and marks all
    // the bad ones, not just the first. With rows 2, 4 and 7 ticked and 4 and 7 failing, recusada
    // stays 4.
    for (long row : marcadas)
        if (!lista.verificaLinha(row) && recusada == 0)
            recusada = row;
    if (recusada) {
        lista.GestorLancamentos().SetSelectedItem(recusada);
        // The refused rows have lost their ticks, so the totals shown before no longer match the
        // list.
        lista.mostraTotais();
        return false;
    }
    if (!paraListagem) {
        lista.mostraTotais();
        const QString porSaldar = niveisPorSaldar(lista);
        if (!porSaldar.isEmpty()) {
            // In silent mode the false result is the only sign that a level did not balance.
            if (!silencioso)
                forms::msgBox(porSaldar, forms::vbExclamation, QStringLiteral("Lançamento de Templates de Reflexão"));
            return false;
        }
    }

    std::vector<LinhaLista> linhas;
    bool analitica = false, orcamental = false;
    for (long row : marcadas) {
        linhas.push_back(leLinha(lista, row));
        // The dots go first so that the test sees the bare account: "91.2" becomes "912" and marks
        // the analytic level, while "21.1" marks neither.
        const QString semPontos = Ravo::TiraPontos(linhas.back().conta);
        analitica = analitica || semPontos.startsWith(u'9');
        orcamental = orcamental || semPontos.startsWith(u'0');
    }

    // The workstation's clock once for the whole write.
    const QDateTime agora = agoraReflexao();
    // This choice must agree with the connections the inserts use: insereIntegraDiario takes
    // gConnEmpresa() itself and chamada is built on gConnEmpresa3(). Otherwise the transaction
    // would not cover the rows.
    ado::Connection conn = paraListagem ? gConnEmpresa() : gConnEmpresa3();
    const bool propria = !conn.inTransaction();
    // Declared outside the try so that the catch can end it. It stays empty when the caller
    // already holds a transaction, and then nothing is committed here.
    std::optional<TransaccaoEmpresa> transaccao;
    try {
        if (propria)
            transaccao.emplace(conn);
        const QString dataIntegracao = agora.date().toString(QStringLiteral("yyyy-MM-dd"));
        ChamadaInsertMovDiario chamada(gConnEmpresa3());
        for (const LinhaLista &l : linhas) {
            if (paraListagem)
                insereIntegraDiario(l, dados, agora);
            else
                insereDiario(chamada, l, dados, versao, agora, dataIntegracao);
        }
        // Inside the try, so a failing commit is handled in the same way as a failing insert.
        if (transaccao)
            transaccao->commit();
    } catch (const std::exception &e) {
        if (!propria || paraListagem) {
            transaccao.reset();
            throw;
        }
        // Rolls back before the box opens, so the transaction is not held open while someone reads
        // the message.
        transaccao.reset();
        forms::msgBox(QString::number(numeroDoErro(e)) + u'\r' + errorDescription(e), forms::vbCritical, appName());
        return false;
    }
    if (analitica || orcamental)
        Refletiu = analitica && orcamental ? 3 : analitica ? 1 : 2;
    return true;
}

} // namespace wd::accounting
