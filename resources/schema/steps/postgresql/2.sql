-- Version 2: a token that a business step writes inside its transaction, so that after a connection
-- lost while committing the program can tell whether the step was saved.
create table committokens (
    Token varchar(40) primary key,
    Made timestamp(0)
);
create index ix_committokens_made on committokens (Made);
