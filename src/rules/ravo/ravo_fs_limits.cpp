#include "rules/ravo/ravo.h"

#include "core/ediv/ediv.h"
#include "core/lookup/field_lookup.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/session_state.h"
#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"
#include "platform/runtime/rt_error.h"
#include "rules/ravo/ravo_fs_question.h"
#include "rules/ravo/ravo_pricing_reads.h"
#include "rules/ravo/ravo_reads.h"
#include "ui/dialogs/msg_box.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace wd {

QString Ravo::nomeExecutavel() const
{
    if (!m_nomeExecutavel.isEmpty())
        return m_nomeExecutavel;
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

bool Ravo::emPrograma(const QString &nome, Qt::CaseSensitivity cs) const
{
    return !nome.isEmpty() && nomeExecutavel().compare(nome, cs) == 0;
}

bool Ravo::emRestauranteMovel(Qt::CaseSensitivity cs) const
{
    return emPrograma(m_programasIrmaos.restauranteMovel, cs);
}

namespace ravo_fs {

const QString CR = QStringLiteral("\r");
const QString CRLF = QStringLiteral("\r\n");

QString textoPergunta(const QString &descricao)
{
    return QString::fromUtf8("O Cliente ") + descricao
           + QString::fromUtf8(" ainda não foi definido como sujeito passivo de IVA.") + CR + CR
           + QString::fromUtf8("Esta definição é importante, pois interfere na aplicação dos limites ao Total do "
                               "Documento de Faturas Simplificadas.")
           + CR + QString::fromUtf8("É considerado Sujeito Passivo de IVA?");
}

// The VAT-liable question: 1 for "&Sim", 0 for any other answer; a failure
// while asking counts as "&Sim" (nothing).
std::optional<qint16> perguntaSujeitoPassivo(const QString &descricao)
{
    try {
        return frmMsgBox::Mensagem_int(textoPergunta(descricao), 2, QStringLiteral("&Sim"),
                                       QString::fromUtf8("&Não"), false, {}) == 1
                   ? 1
                   : 0;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace ravo_fs

namespace ravo_fs_limits_detail {
using namespace ravo_pricing;

using ravo_fs::CR;
using ravo_fs::CRLF;

enum class Caso { A, B, C, D };

struct Recusa {
    QString completo;
    QString curto; // the handheld program's
};

Recusa recusaLimite(Caso caso, const QString &L, const QString &nome, const QString &codigo)
{
    const QString inicio = QString::fromUtf8("O Limite máximo para a Emissão de Faturas Simplificadas ");
    const QString cliente = CRLF + QStringLiteral("Cliente: ") + nome + QStringLiteral(" (") + codigo + u')';
    const QString curto = QString::fromUtf8("O Limite máximo para a") + CR
                          + QString::fromUtf8("Emissão de Faturas Simplificadas") + CR;
    switch (caso) {
    case Caso::A:
        return {inicio + QString::fromUtf8("com Bens / Serviços é de ") + L + u'!' + cliente,
                curto + QString::fromUtf8("com Bens / Serviços") + CR + QString::fromUtf8("é de ") + L + u'!'};
    case Caso::B:
        return {inicio + QString::fromUtf8("é de ") + L + cliente, curto + QString::fromUtf8(" é de ") + L};
    case Caso::C:
        return {inicio + QString::fromUtf8("de Bens a Sujeitos não passivos é de ") + L + cliente,
                curto + QString::fromUtf8("de Bens a Sujeitos não passivos") + CR + QString::fromUtf8("é de ") + L};
    case Caso::D:
        break;
    }
    return {inicio + QString::fromUtf8("é de ") + L + u'!' + cliente,
            curto + QString::fromUtf8("é de ") + L + u'!'};
}

Recusa recusaTaxaZero()
{
    return {QString::fromUtf8("Não pode efetuar Fatura Simplificada com Taxa de IVA igual a zero"),
            QString::fromUtf8("Não pode efetuar") + CR + QString::fromUtf8("Fatura Simplificada") + CR
                + QString::fromUtf8("com Taxa de IVA") + CR + QString::fromUtf8("igual a zero!")};
}

struct LimitesFS {
    int aplica = 0;
    int retalhista = 0;
    Currency limiteBensServicos;
    Currency limiteBens;
    int limitesComIva = 0;
    int limiteBensServicosComIva = 0;
    int naoPermiteIsento = 0;
};

} // namespace ravo_fs_limits_detail

bool Ravo::ControlaLimitesFS(ado::Connection &conn, const QString &strTipo, const QString &strCliente,
                             Currency curTotalDoc, Currency curTotalIVA, const QString &strTabIva1,
                             const QString &strTabIva2, const QString &strTabIva3, const QString &strTabIva4,
                             qint16 &intSujeitoPassivo_RET, bool blnMostraMensagens, QString &strMensagem_RET)
{
    using namespace ravo_fs_limits_detail;
    const bool movel = emRestauranteMovel(Qt::CaseSensitive);
    const auto recusa = [&](const Recusa &r) {
        if (blnMostraMensagens)
            forms::msgBox(r.completo, forms::vbExclamation, QStringLiteral("Mensagem de Aviso"));
        else
            strMensagem_RET = movel ? r.curto : r.completo;
        return false;
    };
    // A failed read never passes the check: its reason is the refusal.
    const auto falha = [&](const RtError &e) { return recusa({e.description(), e.description()}); };

    LimitesFS fs;
    QString modulo;
    QString classe;
    try {
        const auto p = linhaOuErro(conn,
                                   QStringLiteral("Select FS_AplicaLimites,Retalhista,FS_LimiteBensServicos,"
                                                  "FS_LimiteBens,FS_LimitesComIVA,FS_LimiteBensServicosComIVA,"
                                                  "FS_NaoPermirirFecharComIvaIsento from ParamGeral With (NoLock) "),
                                   {}, QStringLiteral("ParamGeral"));
        if (!p)
            return recusa({QString::fromUtf8("Não foi possível ler a tabela ParamGeral: não tem registo."),
                           QString::fromUtf8("ParamGeral sem registo.")});
        fs = {inteiro(p->at(0)),  inteiro(p->at(1)), dinheiro(p->at(2)), dinheiro(p->at(3)),
              inteiro(p->at(4)), inteiro(p->at(5)), inteiro(p->at(6))};
        if (fs.aplica == 0)
            return true;
        const auto t = linhaOuErro(conn,
                                   QStringLiteral("Select Modulo,TipoMovClassifica from TabTipoMov With (NoLock) "
                                                  "where Codigo=?"),
                                   {strTipo}, QStringLiteral("TabTipoMov"));
        if (t) {
            modulo = texto(t->at(0));
            classe = texto(t->at(1));
        }
    } catch (const RtError &e) {
        return falha(e);
    }
    if (modulo != QLatin1String("CL") && modulo != QLatin1String("FC"))
        return true;
    const bool simplificada = classe == QLatin1String("FS");
    const QStringList codigos = {strTabIva1, strTabIva2, strTabIva3, strTabIva4};
    if (simplificada && fs.naoPermiteIsento == 1) {
        bool taxaZero = curTotalDoc > Currency() && curTotalIVA == Currency();
        for (const QString &codigo : codigos)
            if (!codigo.trimmed().isEmpty()
                && ravo_reads::numero(LeCampoTabela(QStringLiteral("TabIva"), QStringLiteral("Taxa"),
                                                    QStringLiteral("Codigo"), codigo, {}, conn))
                       == 0)
                taxaZero = true;
        if (taxaZero)
            return recusa(recusaTaxaZero());
    }
    if (!simplificada)
        return true;

    QString nome;
    try {
        const auto c = linhaOuErro(conn,
                                   QStringLiteral("Select Descricao, Diversos, SujeitoPassivo from Clientes "
                                                  "With (NoLock) Where Codigo=? "),
                                   {strCliente}, QStringLiteral("Clientes"));
        if (!c)
            return false;
        nome = texto(c->at(0));
        const bool diversos = c->at(1).isNull() || c->at(1).isEmpty() || inteiro(c->at(1)) != 0;
        if (!diversos && !c->at(2).isNull() && !c->at(2).isEmpty())
            intSujeitoPassivo_RET = static_cast<qint16>(inteiro(c->at(2)));
    } catch (const RtError &e) {
        return falha(e);
    }

    const auto compara = [&](Caso caso, Currency limite, int comIva) {
        const Currency total = comIva != 0 ? curTotalDoc : curTotalDoc - curTotalIVA;
        if (total > limite)
            return recusa(recusaLimite(caso, gEDiv().FDNum(limite, parametrosGerais().gCasasDecimais).trimmed(),
                                       nome, strCliente));
        return true;
    };
    if (fs.retalhista == 0)
        return compara(Caso::D, fs.limiteBensServicos, fs.limiteBensServicosComIva);

    if (intSujeitoPassivo_RET == -1) {
        if (!blnMostraMensagens) {
            const Recusa indefinido{
                QString::fromUtf8("O Cliente ") + nome + QString::fromUtf8(" ainda não foi definido como sujeito "
                                                                          "passivo de IVA."),
                QString::fromUtf8("O Cliente ") + nome + CR + QString::fromUtf8("ainda não foi definido") + CR
                    + QString::fromUtf8("como sujeito passivo de IVA.")};
            strMensagem_RET = movel ? indefinido.curto : indefinido.completo;
            return false;
        }
        const auto resposta = ravo_fs::perguntaSujeitoPassivo(nome);
        // A question that failed counts as "&Sim" for this call only.
        intSujeitoPassivo_RET = resposta.value_or(1);
        if (resposta) {
            try {
                executa(conn,
                        QStringLiteral("Update Clientes Set SujeitoPassivo=") + QString::number(*resposta)
                            + QStringLiteral(" Where Codigo=? "),
                        {strCliente});
            } catch (const std::exception &) {
                // A failed update leaves the customer to be asked again.
            }
        }
    }

    // Services on the company connection, whatever conn is; a failure counts
    // as services present (the general limit).
    bool servicos = true;
    try {
        QString sql;
        for (int i = 0; i < 4; ++i) {
            if (i > 0)
                sql += CR + QStringLiteral("Union") + CR;
            sql += QStringLiteral("Select TabIva.IvaServicos  from TabIva With (NoLock) Where Codigo=? and IvaServicos=1");
        }
        servicos = linha(gConnEmpresa(), sql, codigos).has_value();
    } catch (const std::exception &) {
        servicos = true;
    }
    if (servicos)
        return compara(Caso::A, fs.limiteBensServicos, fs.limiteBensServicosComIva);
    if (intSujeitoPassivo_RET != 0)
        return compara(Caso::B, fs.limiteBensServicos, fs.limiteBensServicosComIva);
    return compara(Caso::C, fs.limiteBens, fs.limitesComIva);
}

} // namespace wd
