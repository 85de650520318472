-- One-row lock tables: document postings update their row first inside
-- their transaction ("update lockfaccli set tmp=1"), so that two postings of
-- the same kind run one after the other. Each table holds exactly one row.

CREATE TABLE [dbo].[lockfaccli] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [tmp] smallint NULL
) ON [PRIMARY];

INSERT INTO [dbo].[lockfaccli] ( [tmp] ) VALUES ( 0 );

CREATE TABLE [dbo].[LockCli] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Tmp] smallint NULL
) ON [PRIMARY];

INSERT INTO [dbo].[LockCli] ( [Tmp] ) VALUES ( 0 );

CREATE TABLE [dbo].[Lock_EDI] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [tmp] smallint NULL
) ON [PRIMARY];

INSERT INTO [dbo].[Lock_EDI] ( [tmp] ) VALUES ( 0 );
