-- Version 6: the circulation rules a library sets. A loan counts its renewals so a library can cap
-- them; loans made before this version have never been counted and start at 0. The rules are named
-- text values, one row each, so a rule added later needs no new column; a rule without a row keeps
-- its default. Closed days are whole days as yyyy-MM-dd text, compared as text on both engines.
alter table loans add column RenewCount integer not null default 0;
create table circrules (
    Name varchar(40) not null primary key,
    Value varchar(200)
);
create table closeddays (
    Day varchar(10) not null primary key
);
