#include "core/ediv/ediv.h"
#include "core/session/session_state.h"
#include "lookups/lookup_engine.h"
#include "lookups/pesquisa_tabelas.h"
#include "platform/db/ado/recordset.h"
#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"
#include "platform/runtime/format.h"
#include "platform/runtime/rt_error.h"
#include "rules/ravo/ravo.h"

#include <cmath>

namespace wd::lookups {

namespace pesquisa_tipos_movimento_b {

DefinicaoPesquisa definicao()
{
    DefinicaoPesquisa d;
    d.tabela = QStringLiteral("TabtipoMov");
    d.colunasLista = QStringLiteral("Código,1200/Descrição,6000/Últ. Número,1000/");
    d.selectGrelha = QStringLiteral("Select Codigo,Descricao,UltNumero from TabtipoMov With (NoLock) ");
    d.validacao = QStringLiteral("Select * from TabtipoMov Where NumRegisto>0 ");
    d.campos = camposPesquisa({{"Codigo", "Código"}, {"Descricao", "Descrição"}, {"UltNumero", "Últ. Número"}});
    d.preparacao = maiusculas();
    d.mensagem = QStringLiteral("Tipo Inexistente ou não pertence a este Módulo");
    return d;
}

// The number after UltNumero (its leading number; none is 0), in eight
// digits or more.
QString proximoNumero(const Variant &ultNumero)
{
    const double seguinte = rt::val(ultNumero.toStringOrEmpty()) + 1;
    const QString texto = std::floor(seguinte) == seguinte && std::abs(seguinte) < 1e15
                              ? QString::number(static_cast<qlonglong>(seguinte))
                              : QString::number(seguinte, 'g', 15);
    return gEDiv().Zerar(texto, 8);
}

} // namespace pesquisa_tipos_movimento_b

QString PesquisaTabelas::TiposMovB_str(QWidget *TipoText, QWidget *TipoLabel, SqlAdicional strSQL_Adicional,
                                       MostraBrowse Mostra_Browse, QWidget *txtUltimoNumero, QWidget *lblAfectCli,
                                       QWidget *lblAfectFor, QWidget *lblAfectPro, QWidget *lblAfectBan,
                                       QWidget *lblAfectCai, QWidget *lblAfectIVA, QWidget *lblAfectGuia)
{
    static const DefinicaoPesquisa d = pesquisa_tipos_movimento_b::definicao();
    // Each effect label and the column it shows.
    const std::pair<QWidget *, const char *> efeitos[] = {
        {lblAfectCli, "AfectaCli"},   {lblAfectFor, "AfectaFor"}, {lblAfectPro, "AfectaStk"},
        {lblAfectBan, "AfectaBan"},   {lblAfectCai, "AfectaCaixa"}, {lblAfectIVA, "AfectaIva"},
        {lblAfectGuia, "GuiaTransp"}};
    auto limpa = [&] {
        for (QWidget *c : {TipoText, TipoLabel, txtUltimoNumero})
            mudaTexto(c, QString());
        for (const auto &[controlo, coluna] : efeitos)
            mudaTexto(controlo, QString());
    };

    ChamadaPesquisa chamada(TipoText, TipoLabel, *Mostra_Browse, *strSQL_Adicional);
    chamada.alvos.aposGrelha = [txtUltimoNumero](const QList<Variant> &arr) {
        mudaTexto(txtUltimoNumero, arr.value(3).toStringOrEmpty());
    };
    MotorPesquisa motor(d, chamada);
    motor.apara();
    motor.modo();
    if (motor.entradaDirecta()) {
        motor.preparaCodigo();
        motor.acrescentaCondicaoCodigo();
    }
    motor.campoPorDefeito();
    if (*Mostra_Browse) {
        motor.grelha();
        return {};
    }
    const QString codigo = motor.texto();
    if (codigo.trimmed().isEmpty()) {
        limpa();
        return {};
    }
    ado::Recordset rs;
    bool aberta = true;
    try {
        rs.Open(d.validacao + *strSQL_Adicional, gConnEmpresa(), ado::adOpenForwardOnly, ado::adLockReadOnly);
    } catch (const RtError &) {
        aberta = false;
    }
    if (aberta && rs.Eof()) {
        forms::msgBox(d.mensagem, forms::vbCritical | forms::vbOKOnly);
        limpa();
        return {};
    }
    // The check shows its own messages; one that fails refuses, silently.
    bool permitido = false;
    try {
        permitido = gRavo().TipoMov_Utilizador_bln(codigo, gUtilizador(), true);
    } catch (const RtError &) {
    }
    if (!permitido) {
        limpa();
        return {};
    }
    if (!aberta)
        return {}; // nothing to read: every control keeps what it held
    auto escreve = [&rs](QWidget *controlo, const QString &coluna) {
        if (const auto v = valorDaLinha(&rs, coluna))
            mudaTexto(controlo, v->toStringOrEmpty());
    };
    escreve(TipoText, QStringLiteral("Codigo"));
    escreve(TipoLabel, QStringLiteral("Descricao"));
    if (const auto ult = valorDaLinha(&rs, QStringLiteral("UltNumero")))
        mudaTexto(txtUltimoNumero, pesquisa_tipos_movimento_b::proximoNumero(*ult));
    for (const auto &[controlo, coluna] : efeitos)
        escreve(controlo, QString::fromLatin1(coluna));
    try {
        rs.Close();
    } catch (const RtError &) {
    }
    return {};
}

} // namespace wd::lookups
