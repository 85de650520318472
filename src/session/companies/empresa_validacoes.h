#pragma once

// The company databases of one server of the server list, as rows of the
// company lists (the chooser and the picker).

#include "platform/db/ado/connection.h"

#include <QString>

namespace wd::forms {
class ListView;
}

namespace wd::session {

// The company lists' column specification: code, name, year, server, login,
// enciphered password, authentication type, version and size.
inline constexpr const char *ColunasListaEmpresas =
    "Código,700/Nome da Entidade,3540/Ano,600,C/Servidor,800,C/Login,0/Password,0/Autenticação,0,C/"
    "Versão,800,C/Tamanho,0,D/";
// Every company database is this prefix and a four-character code.
inline constexpr const char *PrefixoBasesDados = "Pravenor";

// The list's columns, from 0 (the item text) to 8.
enum ColunaEmpresa : int {
    ColunaEmpresaCodigo = 0,
    ColunaEmpresaNome = 1,
    ColunaEmpresaAno = 2,
    ColunaEmpresaServidor = 3,
    ColunaEmpresaLogin = 4,
    ColunaEmpresaPassword = 5,
    ColunaEmpresaAutenticacao = 6,
    ColunaEmpresaVersao = 7,
    ColunaEmpresaTamanho = 8
};

// One row of a company list, column by column, as the list holds it.
struct LinhaEmpresa {
    QString codigo;
    QString nome;
    QString ano;
    QString servidor;
    QString login;
    QString passwordEncriptada;
    QString tipoAutenticacao;
    QString versao;
    QString tamanho;
};

// The selected row of a company list, the first when none is selected; empty
// texts when the list has no rows.
LinhaEmpresa linhaSeleccionada(const forms::ListView &lista);

class Empresa_Validacoes {
public:
    // Adds one row per company database of the server (prefix and exactly
    // four more characters) to the list, whose rows stay; then selects its
    // first row. The password is the server list's enciphered one and stays
    // so, in the argument and in the rows; an empty type comes back "SQL".
    // A server that cannot be reached adds nothing (the connection's error
    // box); a company that cannot be opened is still listed, with year "====".
    // Filters: the year by its numeric value, the name as a part of it
    // without regard to case; blank filters let everything through.
    void Carregar_Empresas_LVW(forms::ListView &lvwLista, const QString &strServidor, const QString &strLogin,
                               QString &strPasswordEncriptada, QString &strTipoAutentica, const QString &strAno,
                               const QString &strNomeEmpresa, const QString &strPrefixo);

    // The size of the connection's database (data and log), "12 Mb".
    QString VerTamanhoDB(const ado::Connection &conn);

private:
    void carregaGrupo(forms::ListView &lvwLista, const QString &strLogin, const QString &strPasswordEncriptada,
                      const QString &strTipoAutentica);
};

// The one instance, created on first use and kept until the program ends.
Empresa_Validacoes &gEmpresa_Validacoes();

// Listing by group (the companies of a group kept in a database that
// "Config.cfg" names) instead of by server; nothing in the program sets it.
bool &gModoGruposEmpresas();

// 8 KB pages as whole megabytes (halves to even) and " Mb": 1536 -> "12 Mb".
QString tamanhoEmMb(qint64 paginas);
// The database version (twelve digits) as shown: "000400000408" -> "4.408";
// an empty text stays empty.
QString versaoParaMostrar(const QString &versao);

} // namespace wd::session
