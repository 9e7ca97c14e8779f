-- Version 3: a loan is written off at most once, also when two workstations try at the same moment
-- (a shelf copy's write-off has no loan, and any number of those may exist); and the fine list finds
-- the unpaid fines by their pay type.
drop index ix_writeoffs_loanid;
create unique index ix_writeoffs_loanid on writeoffs (LoanId);
create index ix_fines_paytypeid on fines (PaytypeId);
