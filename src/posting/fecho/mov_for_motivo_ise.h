#pragma once

// The VAT-exemption reasons of a supplier document: the silent defaults a
// document just written gets from its VAT codes (or, without any, from its
// type). The window that asks for the reasons no default gives comes apart.

#include "platform/db/ado/connection.h"

#include <QString>

namespace wd::posting::fecho {

class frmMovFor_MotivoIse {
public:
    // Gives the MovFornece row (type, number, year) the default reason of
    // each slot, all four columns written together, and then its control
    // value again; nothing is written for a type of class "", "@@@", "RC" or
    // "RG", a missing row or a document without any default. Everything on
    // conn, inside whatever transaction it holds; errors reach the caller.
    static void ActualizarMovFornece(ado::Connection &conn, const QString &strTipo_, const QString &strNumero_,
                                     const QString &strAno_);
};

} // namespace wd::posting::fecho
