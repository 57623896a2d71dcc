// Reads an OFX file with libofx, a parser we did not write, and prints what it understood:
// "B<TAB>balance<TAB>currency<TAB>account" for the statement and
// "T<TAB>YYYY-MM-DD<TAB>amount<TAB>fitid<TAB>name<TAB>memo" for each transaction.
// Status: libofx's result (0 when it parsed the file).
#include <libofx/libofx.h>

#include <cstdio>
#include <ctime>

namespace {

int Transaction(const struct OfxTransactionData d, void*) {
    char day[16] = "?";
    if (d.date_posted_valid) {
        std::tm t{};
        const std::time_t posted = d.date_posted;
        gmtime_r(&posted, &t);
        std::strftime(day, sizeof day, "%Y-%m-%d", &t);
    }
    std::printf("T\t%s\t%.0f\t%s\t%s\t%s\n", day, d.amount_valid ? d.amount : 0.0,
                d.fi_id_valid ? d.fi_id : "", d.name_valid ? d.name : "",
                d.memo_valid ? d.memo : "");
    return 0;
}

int Statement(const struct OfxStatementData d, void*) {
    std::printf("B\t%.0f\t%s\t%s\n", d.ledger_balance_valid ? d.ledger_balance : 0.0,
                d.currency_valid ? d.currency : "", d.account_id_valid ? d.account_id : "");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE.ofx\n", argv[0]);
        return 2;
    }
    LibofxContextPtr context = libofx_get_new_context();
    ofx_set_transaction_cb(context, Transaction, nullptr);
    ofx_set_statement_cb(context, Statement, nullptr);
    const int result = libofx_proc_file(context, argv[1], AUTODETECT);
    libofx_free_context(context);
    return result;
}
