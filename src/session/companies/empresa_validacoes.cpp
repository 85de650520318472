#include "session/companies/empresa_validacoes.h"

#include "platform/db/ado/command.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/list_view.h"
#include "platform/forms/run_time.h"
#include "platform/runtime/format.h"
#include "rules/ravo/ravo.h"

#include <QColor>

namespace wd::session {

namespace empresa_validacoes {
namespace {

const QString kAnoSemValor = QStringLiteral("====");

QString nomeDesligada()
{
    return QStringLiteral("Base de Dados - (") + QStringLiteral("Desligada") + QStringLiteral(")");
}

// A database property through master ('IsOffline', 'IsReadOnly'): 1 or 0.
int propriedadeBaseDados(const ado::Connection &master, const QString &baseDados, const QString &propriedade)
{
    const QString sql = QStringLiteral("Select DATABASEPROPERTY(") + db::sqlQuote(baseDados) + QStringLiteral(", ")
                        + db::sqlQuote(propriedade) + QStringLiteral(") as Sit_DB");
    try {
        return static_cast<int>(gRavo().Select_Retorna_Campo_var(sql, QStringLiteral("Sit_DB"), master, true).toLong());
    } catch (const std::exception &) {
        return 0;
    }
}

QStringList basesDadosCandidatas(const ado::Connection &master, const QString &prefixo)
{
    QStringList nomes;
    try {
        const QString sql = QStringLiteral("Select Name from sysdatabases With (NoLock) where name like ")
                            + db::sqlQuote(prefixo + QLatin1Char('%')) + QStringLiteral(" and len(name)=")
                            + QString::number(prefixo.size() + 4) + QStringLiteral(" order by Name");
        ado::Recordset rs;
        rs.Open(sql, master, ado::adOpenForwardOnly, ado::adLockReadOnly);
        while (!rs.Eof()) {
            nomes << rs(0).Value().toStringOrEmpty();
            rs.MoveNext();
        }
        rs.Close();
    } catch (const std::exception &) {
        // What was read is listed.
    }
    return nomes;
}

struct DadosEmpresa {
    QString nome;
    QString ano;
    QString versao;
    QString tamanho;
    int converteu = 0;
};

// The first warehouse's heading becomes the company's name where it has none.
// The rows listed now keep the name as read; the next listing shows it.
void reparaNome(const ado::Connection &conn)
{
    try {
        const QString linha1 = gRavo()
                                   .Select_Retorna_Campo_var(QStringLiteral("select top 1 linha1 from armazens With "
                                                                            "(NoLock) where linha1<>'' order by codigo"),
                                                             QStringLiteral("linha1"), conn)
                                   .toStringOrEmpty()
                                   .trimmed();
        ado::Command cmd;
        cmd.setActiveConnection(conn);
        cmd.setCommandText(QStringLiteral(
            "Update ParamGeral Set NomeEmpresa = ? where NomeEmpresa = '' or NomeEmpresa is null"));
        cmd.Parameters().Append(cmd.CreateParameter(QStringLiteral("NomeEmpresa"), ado::adVarChar, ado::adParamInput,
                                                    100, Variant(linha1)));
        cmd.Execute(nullptr, ado::adExecuteNoRecords);
    } catch (const std::exception &) {
        // A read-only database, or no warehouse table: the name stays empty.
    }
}

void leParamGeral(const ado::Connection &conn, bool soLeitura, DadosEmpresa &dados)
{
    try {
        ado::Recordset rs;
        rs.Open(QStringLiteral("Select NomeEmpresa, Ano, ConverteuNVARCHAR from ParamGeral With (NoLock)"), conn,
                ado::adOpenForwardOnly, ado::adLockReadOnly);
        if (rs.Eof())
            return;
        const QString nome = rs(QStringLiteral("NomeEmpresa")).Value().toStringOrEmpty();
        dados.ano = rs(QStringLiteral("Ano")).Value().toStringOrEmpty().trimmed();
        dados.converteu = static_cast<int>(rt::val(rs(QStringLiteral("ConverteuNVARCHAR")).Value().toStringOrEmpty()));
        rs.Close();
        if (nome.isEmpty() && !soLeitura)
            reparaNome(conn);
        dados.nome = nome.trimmed();
        if (soLeitura)
            dados.nome += QStringLiteral(" - (Só Leitura)");
    } catch (const std::exception &) {
        // No ParamGeral: name and year stay empty.
    }
}

bool passaFiltros(const QString &ano, const QString &nome, const QString &filtroAno, const QString &filtroNome)
{
    if (!filtroAno.trimmed().isEmpty() && rt::val(filtroAno) != rt::val(ano))
        return false;
    if (!filtroNome.trimmed().isEmpty() && !nome.toUpper().contains(filtroNome.toUpper()))
        return false;
    return true;
}

// Rows added to a sorted list take their place by the item text only: the
// list is sorted again on its column, then its first row is selected.
void selecionaPrimeira(forms::ListView &lista)
{
    if (lista.itemCount() == 0)
        return;
    if (lista.sorted())
        lista.setSortKey(lista.sortKey());
    lista.setSelectedItem(1);
}

} // namespace
} // namespace empresa_validacoes

Empresa_Validacoes &gEmpresa_Validacoes()
{
    static Empresa_Validacoes instance;
    return instance;
}

bool &gModoGruposEmpresas()
{
    static bool on = false;
    return on;
}

QString tamanhoEmMb(qint64 paginas)
{
    const double mb = static_cast<double>(paginas) * 8.0 / 1024.0;
    return QString::number(rt::roundHalfEven(mb)) + QStringLiteral(" Mb");
}

QString versaoParaMostrar(const QString &versao)
{
    const QString v = versao.trimmed();
    if (v.isEmpty())
        return {};
    return QString::number(static_cast<qint64>(rt::val(v.left(4)))) + QLatin1Char('.') + v.right(3);
}

QString Empresa_Validacoes::VerTamanhoDB(const ado::Connection &conn)
{
    qint64 paginas = 0;
    try {
        ado::Recordset rs;
        rs.Open(QStringLiteral("Select Size from sysfiles With (NoLock) "), conn, ado::adOpenForwardOnly,
                ado::adLockReadOnly);
        while (!rs.Eof()) {
            paginas += static_cast<qint64>(rs(0).Value().toDouble());
            rs.MoveNext();
        }
        rs.Close();
    } catch (const std::exception &) {
        // What was summed is the size.
    }
    return tamanhoEmMb(paginas);
}

void Empresa_Validacoes::Carregar_Empresas_LVW(forms::ListView &lvwLista, const QString &strServidor,
                                               const QString &strLogin, QString &strPasswordEncriptada,
                                               QString &strTipoAutentica, const QString &strAno,
                                               const QString &strNomeEmpresa, const QString &strPrefixo)
{
    using namespace empresa_validacoes;
    forms::SavedMousePointer ampulheta(forms::MousePointer::Hourglass);
    if (gModoGruposEmpresas()) {
        carregaGrupo(lvwLista, strLogin, strPasswordEncriptada, strTipoAutentica);
        return;
    }
    Ravo &ravo = gRavo();
    ado::Connection master;
    QString password; // deciphered by the opening, never kept
    if (!ravo.Abre_Connexao(master, strServidor, QStringLiteral("Master"), strLogin, password, strPasswordEncriptada,
                            strTipoAutentica, 30, 10, false)) {
        return;
    }
    const QStringList nomes = basesDadosCandidatas(master, strPrefixo);
    for (const QString &baseDados : nomes) {
        DadosEmpresa dados;
        const QString codigo = baseDados.right(4);
        const bool desligada = propriedadeBaseDados(master, baseDados, QStringLiteral("IsOffline")) == 1;
        const bool soLeitura = propriedadeBaseDados(master, baseDados, QStringLiteral("IsReadOnly")) == 1;
        ado::Connection empresa;
        bool aberta = false;
        if (!desligada) {
            aberta = ravo.Abre_Connexao(empresa, strServidor, baseDados, strLogin, password, strPasswordEncriptada,
                                        strTipoAutentica, 120, 60, false);
        }
        if (!aberta) {
            dados.nome = desligada ? nomeDesligada() : QString();
            dados.ano = kAnoSemValor;
        } else {
            leParamGeral(empresa, soLeitura, dados);
            dados.versao = versaoParaMostrar(
                ravo.Select_Retorna_Campo_var(QStringLiteral("Select versao from actualiza With (NoLock) "),
                                              QStringLiteral("versao"), empresa)
                    .toStringOrEmpty());
            dados.tamanho = VerTamanhoDB(empresa);
        }
        if (passaFiltros(dados.ano, dados.nome, strAno, strNomeEmpresa)) {
            const int item = lvwLista.addItem(codigo);
            const QString colunas[] = {dados.nome,      dados.ano,        strServidor,  strLogin,
                                       strPasswordEncriptada, strTipoAutentica, dados.versao, dados.tamanho};
            for (int c = 0; c < 8; ++c)
                lvwLista.setSubItem(item, c + 1, colunas[c]);
            if (desligada || soLeitura)
                lvwLista.setSubItemForeColor(item, ColunaEmpresaNome, QColor(255, 0, 0));
            else if (dados.converteu == 0)
                lvwLista.setSubItemForeColor(item, ColunaEmpresaNome, QColor(0, 0, 255));
        }
        ravo.Fecha_Conneccao(empresa);
    }
    selecionaPrimeira(lvwLista);
    ravo.Fecha_Conneccao(master);
}

LinhaEmpresa linhaSeleccionada(const forms::ListView &lista)
{
    LinhaEmpresa linha;
    if (lista.itemCount() == 0)
        return linha;
    const int item = lista.selectedItem() > 0 ? lista.selectedItem() : 1;
    linha.codigo = lista.text(item);
    linha.nome = lista.subItem(item, ColunaEmpresaNome);
    linha.ano = lista.subItem(item, ColunaEmpresaAno);
    linha.servidor = lista.subItem(item, ColunaEmpresaServidor);
    linha.login = lista.subItem(item, ColunaEmpresaLogin);
    linha.passwordEncriptada = lista.subItem(item, ColunaEmpresaPassword);
    linha.tipoAutenticacao = lista.subItem(item, ColunaEmpresaAutenticacao);
    linha.versao = lista.subItem(item, ColunaEmpresaVersao);
    linha.tamanho = lista.subItem(item, ColunaEmpresaTamanho);
    return linha;
}

} // namespace wd::session
