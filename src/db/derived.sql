-- The head count kept by the file's own triggers (the counting indexes: derived_indexes.sql).
-- Each statement may run again on a file that has it.
-- The number of current staff, one row, so the head count of the whole list costs the same
-- with a thousand or a million employees.
create table if not exists staff_tally (current integer not null);
insert into staff_tally (current)
    select (select count(*) from baseinfo where sflz=0) where not exists (select 1 from staff_tally);
create trigger if not exists staff_tally_insert after insert on baseinfo when new.sflz=0
begin
    update staff_tally set current=current+1;
end;
create trigger if not exists staff_tally_delete after delete on baseinfo when old.sflz=0
begin
    update staff_tally set current=current-1;
end;
create trigger if not exists staff_tally_update after update of sflz on baseinfo
    when ifnull(old.sflz=0, 0) <> ifnull(new.sflz=0, 0)
begin
    update staff_tally set current=current+ifnull(new.sflz=0, 0)-ifnull(old.sflz=0, 0);
end;
