#include "startup/access/acessos_formularios_internos.h"

#include "core/session/session_state.h"
#include "service/occurrences/direitos_botoes.h"
#include "service/occurrences/frm_mov_ocorrencias_ins.h"
#include "startup/access/acessos.h"

#include <QAbstractButton>

namespace wd::startup {

const QList<FormularioInterno> &formulariosInternos()
{
    using wd::service::FrmMovOcorrenciasINS;
    static const QList<FormularioInterno> formularios{
        {QString::fromLatin1(FrmMovOcorrenciasINS::FormName), QString::fromUtf8(FrmMovOcorrenciasINS::Caption),
         {QStringLiteral("cmdGravar"), QStringLiteral("cmdPermiteAltProcConcluido")}},
    };
    return formularios;
}

void AplicaAcessosFormularioInterno(wd::ado::Connection &conn, wd::forms::Form &form, const QString &utilizador)
{
    const FormularioInterno *registo = nullptr;
    for (const FormularioInterno &f : formulariosInternos())
        if (f.nomeForm.compare(form.formName(), Qt::CaseInsensitive) == 0)
            registo = &f;
    if (!registo || utilizadorReservado(utilizador))
        return;
    const QString chave = chaveAcessoForm(registo->nomeForm, registo->caption);
    QHash<QString, wd::Variant> linhas;
    bool lidas = true;
    try {
        linhas = acessos::linhasDoUtilizador(conn, utilizador);
    } catch (const std::exception &) {
        lidas = false;
    }
    for (const QString &nome : registo->botoes) {
        auto *botao = form.control<QAbstractButton>(nome);
        if (!botao)
            continue;
        if (!lidas) {
            botao->setEnabled(false);
            continue;
        }
        const auto it = linhas.constFind((chave + nome).toUpper());
        if (it != linhas.constEnd()) {
            botao->setEnabled(valorConcedeAcesso(it.value()));
            continue;
        }
        try {
            acessos::insereLinha(conn, utilizador, chave + nome, 1);
        } catch (const std::exception &) {
        }
        botao->setEnabled(true);
    }
}

void instalaAcessosFormulariosInternos()
{
    wd::service::defineAplicaDireitosBotoes([](wd::forms::Form &form) {
        AplicaAcessosFormularioInterno(wd::gConnEmpresa(), form, wd::gUtilizador());
    });
}

} // namespace wd::startup
