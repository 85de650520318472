#pragma once

#include <QString>

namespace wd::session {

// The control of the imports made on a salesman's computer. Every import is
// allowed; each completed one is recorded in the server's master database,
// table ControloVendedores_Historico (created when missing; no password is
// ever written there).
class ControloVendedores {
public:
    // Whether the import of database from that server may go on (operacao
    // "I" = import; dataFicheiro = the source data file's date and time).
    bool ControlaVendedor(const QString &servidor, const QString &login, const QString &password,
                          const QString &tipoAutenticacao, const QString &baseDados, const QString &operacao,
                          const QString &dataFicheiro);
    // Records a completed import; false when it could not be written.
    bool ControlaVendedors_RegistaHistorico(const QString &servidor, const QString &login, const QString &password,
                                            const QString &tipoAutenticacao, const QString &baseDados,
                                            const QString &operacao, const QString &dataFicheiro);

    static constexpr const char *TabelaHistorico = "ControloVendedores_Historico";
};

} // namespace wd::session
