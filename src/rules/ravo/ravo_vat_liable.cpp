#include "rules/ravo/ravo.h"

#include "core/lookup/field_lookup.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/session_state.h"
#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"
#include "rules/ravo/ravo_fs_question.h"
#include "rules/ravo/ravo_pricing_reads.h"
#include "rules/ravo/ravo_reads.h"
#include "ui/dialogs/msg_box.h"

namespace wd {

namespace ravo_vat_liable_detail {
using namespace ravo_pricing;
} // namespace ravo_vat_liable_detail

void Ravo::VerificaSujeitoPassivo(ado::Connection &conn, const QString &strTipo, const QString &strCliente)
{
    using namespace ravo_vat_liable_detail;
    ravo_reads::useCompanyWhenClosed(conn);
    try {
        const auto p = linha(conn, QStringLiteral("Select FS_AplicaLimites,Retalhista from ParamGeral "), {});
        if (!p || inteiro(p->at(0)) == 0 || inteiro(p->at(1)) == 0)
            return;
        const auto t = linha(conn,
                             QStringLiteral("Select Modulo,AfectaCli,AfectaIva,ControloHash,CopiaDocumentoOriginal,"
                                            "TipoMovClassifica from TabTipoMov With (NoLock) where Codigo=?"),
                             {strTipo});
        if (!t)
            return;
        const QString modulo = texto(t->at(0));
        if ((modulo != QLatin1String("CL") && modulo != QLatin1String("FC")) || texto(t->at(5)) != QLatin1String("FS"))
            return;
        const auto c = linha(conn,
                             QStringLiteral("Select Descricao, Diversos, SujeitoPassivo from Clientes With (NoLock) "
                                            "Where Codigo=? "),
                             {strCliente});
        if (!c || c->at(2).isNull() || c->at(2).isEmpty() || inteiro(c->at(2)) != -1)
            return;
        // A question that failed stores nothing: the customer is asked again.
        const auto resposta = ravo_fs::perguntaSujeitoPassivo(texto(c->at(0)));
        if (!resposta)
            return;
        executa(conn,
                QStringLiteral("Update Clientes Set SujeitoPassivo=") + QString::number(*resposta)
                    + QStringLiteral(" Where Codigo=? "),
                {strCliente});
    } catch (const std::exception &) {
        // Every failing step is passed over.
    }
}

bool Ravo::VerificaSujeitoPassivo_FICHA(QString &strCliFor, const QString &strTerceiro, ado::Connection &conn,
                                        const QString &strMsgBox_FormCaption)
{
    using namespace ravo_vat_liable_detail;
    ravo_reads::useCompanyWhenClosed(conn);
    if (ravo_reads::numero(LeCampoTabela(QStringLiteral("ParamGeral"), QStringLiteral("ObrigaSujPassivo"), {}, {},
                                         {}, conn))
        == 0)
        return true;
    strCliFor = strCliFor.toUpper();
    QString tabela;
    QString parte;
    if (strCliFor == QLatin1String("C")) {
        tabela = QStringLiteral("Clientes");
        parte = QStringLiteral("O Cliente  ");
    } else if (strCliFor == QLatin1String("F")) {
        tabela = QStringLiteral("Fornece");
        parte = QStringLiteral("O Fornecedor  ");
    } else {
        return true;
    }
    const auto row = linha(conn,
                           QStringLiteral("Select Descricao, SujeitoPassivo from ") + tabela
                               + QStringLiteral(" With (NoLock) Where Codigo=? "),
                           {strTerceiro});
    if (!row || row->at(1).isNull() || row->at(1).isEmpty() || inteiro(row->at(1)) != -1)
        return true;
    // Default button 3 names none: a box closed without a choice answers 3.
    const int resposta =
        frmMsgBox::Mensagem_int(parte + u'"' + texto(row->at(0)) + u'"' + QString::fromUtf8("  é considerado\r\n")
                                    + QStringLiteral("Sujeito Passivo de IVA?"),
                                3, QStringLiteral("&Sim"), QString::fromUtf8("&Não"), true, strMsgBox_FormCaption);
    if (resposta == 0)
        return false;
    const int valor = resposta == 1 ? 1 : resposta == 2 ? 0 : -1;
    executa(conn,
            QStringLiteral("Update ") + tabela + QStringLiteral(" Set SujeitoPassivo=") + QString::number(valor)
                + QStringLiteral(" Where Codigo=? "),
            {strTerceiro});
    return true;
}

QString Ravo::TipoCliente(const QString &strCliente)
{
    using namespace ravo_vat_liable_detail;
    ado::Connection nenhuma;
    const auto campo = [&](const char *coluna) {
        return LeCampoTabela(QStringLiteral("Clientes"), QString::fromLatin1(coluna), QStringLiteral("Codigo"),
                             strCliente, {}, nenhuma);
    };
    const bool diversos = ravo_reads::numero(campo("Diversos")) == 1;
    const bool tipoD = campo("TipoCli") == QLatin1String("D");
    const bool doParametro = strCliente == parametrosGerais().gCliDiversos;
    return diversos || tipoD || doParametro ? QStringLiteral("D") : QStringLiteral("C");
}

QString Ravo::SubstituirContribuinte(const QString &strContribuinte)
{
    using namespace ravo_vat_liable_detail;
    const QString numero = strContribuinte.trimmed();
    const auto row = linhaOuNada(gConnEmpresa(),
                                 QStringLiteral("Select ImpSubsContrib,ImpSubsContrib_Origem,ImpSubsContrib_Destino "
                                                "from ParamGeral With (NoLock)"),
                                 {});
    if (row && inteiro(row->at(0)) == 1 && texto(row->at(1)).trimmed() == numero)
        return texto(row->at(2));
    return numero;
}

bool Ravo::ValidaNumeroDoc(const QString &strNumero, bool blnMostraAviso)
{
    using namespace ravo_vat_liable_detail;
    const QString numero = strNumero.trimmed();
    if (numero.isEmpty())
        return true;
    const bool valido = std::all_of(numero.cbegin(), numero.cend(),
                                    [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!valido && blnMostraAviso)
        forms::msgBox(QString::fromUtf8("O número do documento apenas pode conter algarismos."), forms::vbCritical,
                      QString::fromUtf8("Controlo ao abrigo da Portaria Nº 363/2010"));
    return valido;
}

} // namespace wd
