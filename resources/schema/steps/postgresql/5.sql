-- Version 5: the today lists ask for the loans renewed on a day, beside those lent or returned on it.
-- Without an index on the renewal date that one condition made them read every loan.
create index ix_loans_renewdate on loans (RenewDate);
