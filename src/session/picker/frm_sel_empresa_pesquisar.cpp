#include "session/picker/frm_sel_empresa_pesquisar.h"

#include "core/ediv/ediv.h"
#include "platform/forms/control_events.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/list_view.h"
#include "platform/forms/run_time.h"
#include "platform/forms/units.h"
#include "rules/ravo/ravo.h"
#include "session/companies/empresa_validacoes.h"
#include "session/servers/lista_servidores.h"
#include "ui/controls/form_font.h"

#include <QGuiApplication>
#include <QPushButton>

namespace wd::session {

FrmSelEmpresaPesquisar::FrmSelEmpresaPesquisar() : Form(QString::fromLatin1(FormName))
{
    setCaption(QStringLiteral("Selector de Empresas"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedDialogStyle();
    setKeyPreview(true);
    m_lvwEmpresas = new forms::ListView(this);
    m_lvwEmpresas->setObjectName(QStringLiteral("lvwEmpresas"));
    m_cmdOK = new QPushButton(QStringLiteral("O&K"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setFont(ui::letraMsSansSerif(9.75));
    m_cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    m_cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    m_cmdCancelar->setFont(ui::letraMsSansSerif(9.75));
    for (QWidget *w : {static_cast<QWidget *>(m_lvwEmpresas), static_cast<QWidget *>(m_cmdOK),
                       static_cast<QWidget *>(m_cmdCancelar)})
        forms::setTag(w, QStringLiteral("1"));
    forms::setGeometryTwips(*m_lvwEmpresas, 120, 120, 6855, 3255);
    forms::setGeometryTwips(*m_cmdOK, 120, 3480, 1380, 390);
    forms::setGeometryTwips(*m_cmdCancelar, 5640, 3480, 1380, 390);
    setSizeTwips(7125, 3990); // client area: the buttons' row and a margin below it
    forms::onClick(m_cmdOK, [this] { cmdOK_Click(); });
    forms::onClick(m_cmdCancelar, [this] { cmdCancelar_Click(); });
    connect(m_lvwEmpresas, &forms::ListView::dblClick, this, [this] { cmdOK_Click(); });
}

void FrmSelEmpresaPesquisar::onLoad()
{
    setIcon(QGuiApplication::windowIcon());
    forms::centreOnScreen(*this);
    forms::ListView &lista = *m_lvwEmpresas;
    gRavo().Cria_lvwLISTA(lista, QString::fromUtf8(ColunasListaEmpresas));
    lista.setSortKey(ColunaEmpresaNome);
    lista.setSortOrder(Qt::AscendingOrder);
    lista.setSorted(true);
    lista.setGridLines(false);
    lista.clearItems();
    forms::SavedMousePointer ampulheta(forms::MousePointer::Hourglass);
    const QString prefixo = QString::fromLatin1(PrefixoBasesDados);
    QList<EntradaServidor> entradas = leListaServidores(LimiteListaServidores);
    if (gModoGruposEmpresas()) {
        // One call lists the group of the first entry's login, whatever its server.
        EntradaServidor e = entradas.isEmpty() ? EntradaServidor{} : entradas.first();
        gEmpresa_Validacoes().Carregar_Empresas_LVW(lista, {}, e.login, e.password, e.tipoAutenticacao, {}, {},
                                                    prefixo);
    } else {
        for (EntradaServidor &e : entradas)
            gEmpresa_Validacoes().Carregar_Empresas_LVW(lista, e.servidor, e.login, e.password, e.tipoAutenticacao, {},
                                                        {}, prefixo);
    }
    lista.growColumnsToContents();
}

void FrmSelEmpresaPesquisar::onKeyPress(int &keyAscii)
{
    QWidget *activo = activeControl();
    gEDiv().ControlEnter(keyAscii, activo ? forms::tag(activo) : QString());
}

void FrmSelEmpresaPesquisar::cmdOK_Click()
{
    if (m_lvwEmpresas->itemCount() > 0)
        hide();
}

void FrmSelEmpresaPesquisar::cmdCancelar_Click()
{
    m_lvwEmpresas->clearItems();
    forms::doEvents();
    hide();
}

void FrmSelEmpresaPesquisar::CarregarDados(QString &strServidor, QString &strCodEmpresa, QString &strLogin,
                                           QString &strPassword, QString &strAno, QString &strTipoAutentica,
                                           QString &strNomeEmpresa)
{
    for (QString *s : {&strServidor, &strCodEmpresa, &strLogin, &strPassword, &strAno, &strTipoAutentica,
                       &strNomeEmpresa})
        s->clear();
    FrmSelEmpresaPesquisar &f = forms::global<FrmSelEmpresaPesquisar>();
    f.showForm(forms::ShowMode::Modal);
    forms::ListView &lista = f.lvwEmpresas();
    if (lista.itemCount() > 0) {
        const LinhaEmpresa linha = linhaSeleccionada(lista);
        strServidor = linha.servidor;
        strCodEmpresa = linha.codigo;
        strLogin = linha.login;
        strPassword = linha.passwordEncriptada;
        strNomeEmpresa = linha.nome;
        strAno = linha.ano;
        strTipoAutentica = linha.tipoAutenticacao;
    }
    f.unload();
}

} // namespace wd::session
