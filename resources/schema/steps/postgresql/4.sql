-- Version 4: what the statistics read. The rankings and totals count the loans per book, journal or
-- reader: over all time an index on the item (or reader) and the loan date holds both, so the count
-- reads that index alone, in the order it groups by; over a range of days the loan-date index carries
-- the items and the reader, so the range is read from the index alone too. Each serves every lookup
-- the single-column index it replaces did. The lists of loans due on a day ask for loans not returned
-- (a return date that is null, shared by every open loan) with the due date in the day: one index on
-- both finds them at once, and still finds the loans returned on a day. The today lists find the titles
-- and readers added on a day.
drop index ix_loans_bookid;
drop index ix_loans_jourid;
drop index ix_loans_readerid;
drop index ix_loans_loandate;
drop index ix_loans_returndate;
create index ix_loans_loandate_items on loans (LoanDate, BookId, JourId, ReaderId);
create index ix_loans_bookid_loandate on loans (BookId, LoanDate);
create index ix_loans_jourid_loandate on loans (JourId, LoanDate);
create index ix_loans_readerid_loandate on loans (ReaderId, LoanDate);
create index ix_loans_returndate_shldretdate on loans (ReturnDate, ShldretDate);
create index ix_books_getdate on books (Getdate);
create index ix_journals_getdate on journals (Getdate);
create index ix_readers_adddate on readers (Adddate);
