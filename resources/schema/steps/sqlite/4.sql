-- Version 4: what the statistics read. The rankings count the loans of a date range per book, journal
-- or reader: an index on the item (or reader) and the loan date holds both, so the count reads the
-- index alone, in the order it groups by; it also serves every lookup by the item or reader alone,
-- which the single-column indexes did. The today lists find the titles and readers added on one day.
drop index ix_loans_bookid;
drop index ix_loans_jourid;
drop index ix_loans_readerid;
create index ix_loans_bookid_loandate on loans (BookId, LoanDate);
create index ix_loans_jourid_loandate on loans (JourId, LoanDate);
create index ix_loans_readerid_loandate on loans (ReaderId, LoanDate);
create index ix_books_getdate on books (Getdate);
create index ix_journals_getdate on journals (Getdate);
create index ix_readers_adddate on readers (Adddate);
