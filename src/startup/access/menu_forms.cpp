#include "startup/access/menu_forms.h"

namespace wd::startup {

namespace menu_forms {
namespace {

EntradaMenu e(const char *menu, const char *entrada, const char *form, const char *caption, bool acessos = true)
{
    return {QString::fromUtf8(menu), QString::fromUtf8(entrada), QString::fromUtf8(form), QString::fromUtf8(caption),
            acessos};
}

QList<EntradaMenu> build()
{
    return {
        e("&Tabelas", "Ocorrências", "frmTabOcorrencias", "Tabela de Ocorrências"),
        e("&Tabelas", "Intervenções", "frmTabIntervencoes", "Tabela de Intervenções"),
        e("&Tabelas", "Técnicos", "frmTabTecnicos", "Tabela de Técnicos"),
        e("&Tabelas", "Pólos", "frmTabPolos", "Tabela de Pólos"),
        e("&Tabelas", "Contratos", "frmTabContratos", "Tabela de Contratos"),
        e("&Tabelas", "Distâncias entre Pólos", "frmTabPolosDistancias", "Distância entre Pólos"),
        e("&Movimentos", "Visualização de Mapas", "frmMapas", "Visualização de Mapas"),
        e("&Movimentos", "Histórico de Ocorrências", "frmMovOcorrencias", "Histórico de Ocorrências"),
        e("&Movimentos", "Histórico de Movimentos de Produtos", "frmMovProdutos", "Histórico de Movimentos de Produtos"),
        e("&Listagens", "Histórico do Produto", "frmImpExtratoProduto", "Histórico do Produto"),
        e("&Listagens", "Localização de Produtos", "frmImpLocalizacaoProdutos", "Localização de Produtos"),
        e("&Listagens", "Diário de Ocorrências", "frmImpDiarioOcorrencias", "Diário de Ocorrências"),
        e("&Listagens", "Diário de Intervenções", "frmImpDiarioTempos", "Diário de Intervenções"),
        e("&Listagens", "Estatisticas de Intervenções", "frmImpEstatisticas", "Estatisticas de Intervenções"),
        e("L&istagens de Tabelas", "Ocorrências", "frmImpTabOcorrencias", "Listagem da Tabela de Ocorrências"),
        e("L&istagens de Tabelas", "Intervenções", "frmImpTabIntervencoes", "Listagem da Tabela de Intervenções"),
        e("L&istagens de Tabelas", "Técnicos", "frmImpTabTecnicos", "Listagem da Tabela de Técnicos"),
        e("L&istagens de Tabelas", "Pólos", "frmImpTabPolos", "Listagem da Tabela de Pólos"),
        e("L&istagens de Tabelas", "Contratos", "frmImpTabContratos", "Listagem da Tabela de Contratos"),
        e("&Utilitários", "Configurações Gerais", "frmConfigGeral", "Configurações Gerais"),
        e("&Utilitários", "Duplicação de Fichas de Produtos", "frmDuplicaProdutos", "Duplicação de Fichas de Produtos"),
        e("&Utilitários", "Definir Impressoras", "frmPrintDlg", "Impressoras Disponíveis", false),
        e("&Utilitários", "Acessos de Utilizadores", "frmAcessos", "Acessos de Utilizadores", false),
    };
}

} // namespace
} // namespace menu_forms

const QList<EntradaMenu> &entradasMenu()
{
    static const QList<EntradaMenu> entradas = menu_forms::build();
    return entradas;
}

QList<EntradaMenu> formulariosComAcessos()
{
    QList<EntradaMenu> r;
    for (const EntradaMenu &e : entradasMenu()) {
        if (e.comAcessos)
            r << e;
    }
    return r;
}

RegistoFormulariosMenu &RegistoFormulariosMenu::instance()
{
    static RegistoFormulariosMenu r;
    return r;
}

void RegistoFormulariosMenu::regista(FormularioMenu formulario)
{
    remove(formulario.nomeForm);
    m_formularios << std::move(formulario);
}

void RegistoFormulariosMenu::remove(const QString &nomeForm)
{
    m_formularios.removeIf([&](const FormularioMenu &f) { return f.nomeForm.compare(nomeForm, Qt::CaseInsensitive) == 0; });
}

void RegistoFormulariosMenu::clear()
{
    m_formularios.clear();
}

const FormularioMenu *RegistoFormulariosMenu::procura(const QString &nomeForm) const
{
    for (const FormularioMenu &f : m_formularios) {
        if (f.nomeForm.compare(nomeForm, Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

} // namespace wd::startup
