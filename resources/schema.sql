-- The account set: every table of a set of books. The template SYSTEM.DAT and every new
-- account set are made from this file. Column names are case-insensitive in SQLite, so the
-- spellings Pwl/PWL or ConstPrice/Constprice name one column.

-- System tables
CREATE TABLE SysIni (Mode INTEGER DEFAULT 0, sName TEXT COLLATE NOCASE, sValue TEXT, sMemo TEXT);
CREATE UNIQUE INDEX ixSysIni ON SysIni(sName, Mode);

CREATE TABLE Company (ID INTEGER PRIMARY KEY, UserName TEXT, LinkMan TEXT, Tel TEXT, Fax TEXT,
  Address TEXT, Post TEXT, EMail TEXT, HTTP TEXT, BankName TEXT, BankAccount TEXT, Memo TEXT);

CREATE TABLE Person (ID INTEGER PRIMARY KEY, ParentID INTEGER DEFAULT -1, ChildNum INTEGER DEFAULT 0,
  UserCode TEXT, UserName TEXT, ShortName TEXT, PinYin TEXT, Pwl TEXT, Admin INTEGER DEFAULT 0,
  "Limit" TEXT, IfQuit INTEGER DEFAULT 0, IfSale INTEGER DEFAULT 0, Sex TEXT, Dept TEXT, Job TEXT,
  Learning TEXT, ComeArea TEXT, IDCard TEXT, Sort TEXT, BirthDate TEXT, ComeDate TEXT, QuitDate TEXT,
  Wage REAL DEFAULT 0, WageAccount TEXT, Tel TEXT, Tel2 TEXT, Mobile TEXT, Fax TEXT, EMail TEXT,
  Post TEXT, Address TEXT, Address2 TEXT, Memo TEXT);
CREATE INDEX ixPersonCode ON Person(UserCode);

CREATE TABLE UserLimit (ID INTEGER PRIMARY KEY AUTOINCREMENT, PersonID INTEGER DEFAULT 0,
  Tag INTEGER DEFAULT 0, AcView INTEGER DEFAULT 0, AcEdit INTEGER DEFAULT 0, AcRedBack INTEGER DEFAULT 0,
  AcSaveAs INTEGER DEFAULT 0, AcSavePost INTEGER DEFAULT 0, AcPrint INTEGER DEFAULT 0,
  AcConfig INTEGER DEFAULT 0);
CREATE INDEX ixUserLimit ON UserLimit(PersonID, Tag);

CREATE TABLE Operation (ID INTEGER PRIMARY KEY AUTOINCREMENT, InDate TEXT, UserName TEXT,
  Opration TEXT, Mode TEXT, Tag INTEGER DEFAULT 0);
CREATE INDEX ixOperationDate ON Operation(InDate);

CREATE TABLE ColAttribute (ID INTEGER PRIMARY KEY AUTOINCREMENT, Mode INTEGER DEFAULT 0,
  PersonID INTEGER DEFAULT 0, CoOrder INTEGER DEFAULT 0, FieldName TEXT, Caption TEXT,
  NewCaption TEXT, FieldWidth INTEGER DEFAULT 0, IfDisplay INTEGER DEFAULT 1, IfRead INTEGER DEFAULT 0,
  DisplayFormat TEXT);
CREATE INDEX ixColAttribute ON ColAttribute(Mode, PersonID);

CREATE TABLE TmpTable (Name1 TEXT, Name2 TEXT, Name3 TEXT, Name4 TEXT);

-- Master data
CREATE TABLE BaseInfo (ID INTEGER PRIMARY KEY, ParentID INTEGER DEFAULT -1, Mode INTEGER DEFAULT 0,
  Name1 TEXT, Name2 TEXT, Name3 TEXT, sValues REAL DEFAULT 0);
CREATE INDEX ixBaseInfoMode ON BaseInfo(Mode);

CREATE TABLE Subject (ID INTEGER PRIMARY KEY, ParentID INTEGER DEFAULT -1, UserCode TEXT,
  UserName TEXT, Mode INTEGER DEFAULT 0, Memo TEXT);

CREATE TABLE Depot (ID INTEGER PRIMARY KEY, UserCode TEXT, UserName TEXT, DefDepot INTEGER DEFAULT 0,
  Mode INTEGER DEFAULT 37, ParentID INTEGER DEFAULT -1, Memo TEXT);

CREATE TABLE Customer (ID INTEGER PRIMARY KEY, ParentID INTEGER DEFAULT -1, UserCode TEXT,
  CodeAuto TEXT, UserName TEXT, ShortName TEXT, PinYin TEXT, LinkMan TEXT, Tel TEXT, Tel2 TEXT,
  Mobile TEXT, Fax TEXT, EMail TEXT, HTTP TEXT, Post TEXT, Address TEXT, Area TEXT, Bank TEXT,
  BankCode TEXT, CreditLimit REAL DEFAULT 0, CreditLevel TEXT, MoneyMode INTEGER DEFAULT 0,
  MoneyDate INTEGER DEFAULT 0, SaleManID INTEGER DEFAULT 0, InitMoney REAL DEFAULT 0,
  NowMoney REAL DEFAULT 0, UnMoney REAL DEFAULT 0, DefPos INTEGER DEFAULT 0, Mode INTEGER DEFAULT 61,
  Memo TEXT);
CREATE INDEX ixCustomerMode ON Customer(Mode);
CREATE INDEX ixCustomerCode ON Customer(UserCode);

CREATE TABLE CustomerPrice (CustomerID INTEGER DEFAULT 0, GoodsID INTEGER DEFAULT 0,
  CustomPrice REAL DEFAULT 0, LastPrice REAL DEFAULT 0, LastDate TEXT, LastQuotePrice REAL DEFAULT 0,
  Rebate REAL DEFAULT 1, GoodsCode TEXT, GoodsName TEXT);
CREATE INDEX ixCustomerPrice ON CustomerPrice(CustomerID, GoodsID);

CREATE TABLE Goods (ID INTEGER PRIMARY KEY, ParentID INTEGER DEFAULT -1, ChildNum INTEGER DEFAULT 0,
  UserCode TEXT, CodeAuto TEXT, UserName TEXT, ShortName TEXT, PinYin TEXT, Spec TEXT, Model TEXT,
  BarCode TEXT, Serial TEXT, Place TEXT, Area TEXT, Sort TEXT, Unit TEXT, Unit2 TEXT,
  UnitScale REAL DEFAULT 1, Unit2Price REAL DEFAULT 0, UnitPrice REAL DEFAULT 0, InPrice REAL DEFAULT 0,
  OutPrice REAL DEFAULT 0, Price1 REAL DEFAULT 0, Price2 REAL DEFAULT 0, Price3 REAL DEFAULT 0,
  Price4 REAL DEFAULT 0, ConstMode INTEGER DEFAULT 0, ConstPrice REAL DEFAULT 0, Number REAL DEFAULT 0,
  Total REAL DEFAULT 0, InitNum REAL DEFAULT 0, SaleGain REAL DEFAULT 0, UpStock REAL DEFAULT 0,
  DownStock REAL DEFAULT 0, IfUse INTEGER DEFAULT 1, IfSplit INTEGER DEFAULT 0, Pic BLOB, Ljin TEXT,
  Wjin TEXT, Hdu TEXT, Zliang TEXT, dZao TEXT, d1 TEXT, d2 TEXT, t1 VARCHAR(50), t2 VARCHAR(50),
  t3 VARCHAR(50), t4 VARCHAR(50), t5 VARCHAR(50), t6 VARCHAR(50), t7 VARCHAR(50), t8 VARCHAR(50),
  t9 VARCHAR(50), t10 VARCHAR(50), Memo TEXT);
CREATE INDEX ixGoodsCode ON Goods(UserCode);
CREATE INDEX ixGoodsBarCode ON Goods(BarCode);

-- Stock
CREATE TABLE GoodsStock (ID INTEGER PRIMARY KEY AUTOINCREMENT, GoodsID INTEGER DEFAULT 0,
  DepotID INTEGER DEFAULT 0, Number REAL DEFAULT 0, Price REAL DEFAULT 0, Total REAL DEFAULT 0,
  Batch VARCHAR(10), MakeDate VARCHAR(10), ValidDate VARCHAR(10), Initial INTEGER DEFAULT 0,
  StockNum REAL DEFAULT 0, StockPrice REAL DEFAULT 0);
CREATE INDEX ixGoodsStock ON GoodsStock(GoodsID, DepotID);
-- A batch issue walks the rows still holding stock, a batch receipt adds to its batch's first row:
-- neither reads the emptied rows that years of receipts leave. Indexes added after the first
-- release say IF NOT EXISTS: opening an older account set adds them.
CREATE INDEX IF NOT EXISTS ixGoodsStockLive ON GoodsStock(GoodsID, DepotID) WHERE Number<>0;
CREATE INDEX IF NOT EXISTS ixGoodsStockBatch ON GoodsStock(GoodsID, DepotID, Batch);

CREATE TABLE GoodsStock0 (ID INTEGER PRIMARY KEY AUTOINCREMENT, GoodsID INTEGER DEFAULT 0,
  DepotID INTEGER DEFAULT 0, Number REAL DEFAULT 0, Price REAL DEFAULT 0, Total REAL DEFAULT 0,
  Initial INTEGER DEFAULT 1, Batch VARCHAR(10), MakeDate VARCHAR(10), ValidDate VARCHAR(10));
CREATE INDEX ixGoodsStock0 ON GoodsStock0(GoodsID, DepotID);

-- Journal of stock moves written by posting, in posting order; the data check replays it.
-- One row per ledger row a move changed: RowID is the GoodsStock row, Number and Total the
-- change of its quantity and value, Price its unit cost after the move and PriceBefore before.
CREATE TABLE StockMove (ID INTEGER PRIMARY KEY AUTOINCREMENT, BillType INTEGER DEFAULT 0,
  BillID INTEGER DEFAULT 0, LineID INTEGER DEFAULT 0, GoodsID INTEGER DEFAULT 0,
  DepotID INTEGER DEFAULT 0, Batch VARCHAR(10), MakeDate VARCHAR(10), ValidDate VARCHAR(10),
  Number REAL DEFAULT 0, Price REAL DEFAULT 0, Total REAL DEFAULT 0, RowID INTEGER DEFAULT 0,
  PriceBefore REAL DEFAULT 0, ConstMode INTEGER DEFAULT 0);
CREATE INDEX ixStockMoveRow ON StockMove(RowID);
CREATE INDEX ixStockMoveBill ON StockMove(BillType, BillID);
CREATE INDEX ixStockMoveGoods ON StockMove(GoodsID, DepotID);

-- Opening balance of each cash and bank account (BaseInfo Mode 36), recorded at account start.
CREATE TABLE BankOpening (BankID INTEGER PRIMARY KEY, Balance REAL DEFAULT 0, StartDate TEXT);

-- Bill headers
CREATE TABLE BillStock (ID INTEGER PRIMARY KEY, BillType INTEGER DEFAULT 0, BillMode INTEGER DEFAULT 0,
  BillCode TEXT, BillName TEXT, BillDate TEXT, BillTotal REAL DEFAULT 0, OverTotal REAL DEFAULT 0,
  Finished INTEGER DEFAULT 0, CustomerID INTEGER DEFAULT 0, PersonID INTEGER DEFAULT 0,
  MoneyMode INTEGER DEFAULT 0, BankID INTEGER DEFAULT 0, PeriodID INTEGER DEFAULT 0, Memo TEXT,
  OrderCode TEXT, DeliveryDate TEXT, DeliverID INTEGER DEFAULT 0, SaleManID INTEGER DEFAULT 0,
  InvoiceType TEXT, InvoiceCode TEXT);
CREATE TABLE BillSale (ID INTEGER PRIMARY KEY, BillType INTEGER DEFAULT 0, BillMode INTEGER DEFAULT 0,
  BillCode TEXT, BillName TEXT, BillDate TEXT, BillTotal REAL DEFAULT 0, OverTotal REAL DEFAULT 0,
  Finished INTEGER DEFAULT 0, CustomerID INTEGER DEFAULT 0, PersonID INTEGER DEFAULT 0,
  MoneyMode INTEGER DEFAULT 0, BankID INTEGER DEFAULT 0, PeriodID INTEGER DEFAULT 0, Memo TEXT,
  OrderCode TEXT, DeliveryDate TEXT, DeliverID INTEGER DEFAULT 0, SaleManID INTEGER DEFAULT 0,
  InvoiceType TEXT, InvoiceCode TEXT);
CREATE TABLE BillMoney (ID INTEGER PRIMARY KEY, BillType INTEGER DEFAULT 0, BillMode INTEGER DEFAULT 0,
  BillCode TEXT, BillName TEXT, BillDate TEXT, BillTotal REAL DEFAULT 0, OverTotal REAL DEFAULT 0,
  Finished INTEGER DEFAULT 0, CustomerID INTEGER DEFAULT 0, PersonID INTEGER DEFAULT 0,
  MoneyMode INTEGER DEFAULT 0, BankID INTEGER DEFAULT 0, PeriodID INTEGER DEFAULT 0, Memo TEXT,
  InvoiceType TEXT, InvoiceCode TEXT, ChequeCode TEXT, OutBankID INTEGER DEFAULT 0);
CREATE TABLE BillDepot (ID INTEGER PRIMARY KEY, BillType INTEGER DEFAULT 0, BillMode INTEGER DEFAULT 0,
  BillCode TEXT, BillName TEXT, BillDate TEXT, BillTotal REAL DEFAULT 0, OverTotal REAL DEFAULT 0,
  Finished INTEGER DEFAULT 0, CustomerID INTEGER DEFAULT 0, PersonID INTEGER DEFAULT 0,
  MoneyMode INTEGER DEFAULT 0, BankID INTEGER DEFAULT 0, PeriodID INTEGER DEFAULT 0, Memo TEXT,
  DepotID INTEGER DEFAULT 0, Depot2 INTEGER DEFAULT 0, DrawPersonID INTEGER DEFAULT 0,
  DeptID INTEGER DEFAULT 0);
CREATE TABLE BillWork (ID INTEGER PRIMARY KEY, BillType INTEGER DEFAULT 0, BillMode INTEGER DEFAULT 0,
  BillCode TEXT, BillName TEXT, BillDate TEXT, BillTotal REAL DEFAULT 0, OverTotal REAL DEFAULT 0,
  Finished INTEGER DEFAULT 0, CustomerID INTEGER DEFAULT 0, PersonID INTEGER DEFAULT 0,
  MoneyMode INTEGER DEFAULT 0, BankID INTEGER DEFAULT 0, PeriodID INTEGER DEFAULT 0, Memo TEXT,
  GoodsID INTEGER DEFAULT 0, DepotID INTEGER DEFAULT 0, Number REAL DEFAULT 0, Price REAL DEFAULT 0,
  Total REAL DEFAULT 0, ConstMode INTEGER DEFAULT 0, WorkType INTEGER DEFAULT 0, Batch VARCHAR(10),
  MakeDate VARCHAR(10), ValidDate VARCHAR(10));

-- Bill lines
CREATE TABLE BillStockList (ID INTEGER PRIMARY KEY AUTOINCREMENT, BillID INTEGER DEFAULT 0,
  BillType INTEGER DEFAULT 0, BillMode INTEGER DEFAULT 0, GoodsID INTEGER DEFAULT 0,
  DepotID INTEGER DEFAULT 0, GoodsNum REAL DEFAULT 0, GoodsUnit TEXT, RpPrice REAL DEFAULT 0,
  RpTotal REAL DEFAULT 0, Rebate REAL DEFAULT 1, RebatePrice REAL DEFAULT 0, RebateTotal REAL DEFAULT 0,
  Taxrate REAL DEFAULT 0, TaxPrice REAL DEFAULT 0, TaxTotal REAL DEFAULT 0, Price REAL DEFAULT 0,
  Total REAL DEFAULT 0, Constprice REAL DEFAULT 0, Number2 REAL DEFAULT 0, Price2 REAL DEFAULT 0,
  OverNum REAL DEFAULT 0, Finished INTEGER DEFAULT 0, PersonID INTEGER DEFAULT 0, Batch VARCHAR(10),
  MakeDate VARCHAR(10), ValidDate VARCHAR(10), Memo TEXT);
CREATE TABLE BillSaleList (ID INTEGER PRIMARY KEY AUTOINCREMENT, BillID INTEGER DEFAULT 0,
  BillType INTEGER DEFAULT 0, BillMode INTEGER DEFAULT 0, GoodsID INTEGER DEFAULT 0,
  DepotID INTEGER DEFAULT 0, GoodsNum REAL DEFAULT 0, GoodsUnit TEXT, RpPrice REAL DEFAULT 0,
  RpTotal REAL DEFAULT 0, Rebate REAL DEFAULT 1, RebatePrice REAL DEFAULT 0, RebateTotal REAL DEFAULT 0,
  Taxrate REAL DEFAULT 0, TaxPrice REAL DEFAULT 0, TaxTotal REAL DEFAULT 0, Price REAL DEFAULT 0,
  Total REAL DEFAULT 0, Constprice REAL DEFAULT 0, Number2 REAL DEFAULT 0, Price2 REAL DEFAULT 0,
  OverNum REAL DEFAULT 0, Finished INTEGER DEFAULT 0, PersonID INTEGER DEFAULT 0, Batch VARCHAR(10),
  MakeDate VARCHAR(10), ValidDate VARCHAR(10), Memo TEXT, OtherGoods INTEGER DEFAULT 0);
CREATE TABLE BillMoneyList (ID INTEGER PRIMARY KEY AUTOINCREMENT, BillID INTEGER DEFAULT 0,
  BillType INTEGER DEFAULT 0, BillMode INTEGER DEFAULT 0, OtherBillID INTEGER DEFAULT 0,
  RpTotal REAL DEFAULT 0, OverTotal REAL DEFAULT 0, ARTotal REAL DEFAULT 0, Total REAL DEFAULT 0,
  Finished INTEGER DEFAULT 0, SubjectID INTEGER DEFAULT 0, Memo TEXT);
CREATE TABLE BillDepotList (ID INTEGER PRIMARY KEY AUTOINCREMENT, BillID INTEGER DEFAULT 0,
  BillType INTEGER DEFAULT 0, BillMode INTEGER DEFAULT 0, GoodsID INTEGER DEFAULT 0,
  DepotID INTEGER DEFAULT 0, GoodsNum REAL DEFAULT 0, GoodsUnit TEXT, Price REAL DEFAULT 0,
  Total REAL DEFAULT 0, DisCount REAL DEFAULT 0, Constprice REAL DEFAULT 0, Number2 REAL DEFAULT 0,
  Price2 REAL DEFAULT 0, Finished INTEGER DEFAULT 0, Batch VARCHAR(10), MakeDate VARCHAR(10),
  ValidDate VARCHAR(10), Memo TEXT, Depot2 INTEGER DEFAULT 0);
CREATE TABLE BillWorkList (ID INTEGER PRIMARY KEY AUTOINCREMENT, BillID INTEGER DEFAULT 0,
  BillType INTEGER DEFAULT 0, BillMode INTEGER DEFAULT 0, GoodsID INTEGER DEFAULT 0,
  DepotID INTEGER DEFAULT 0, GoodsNum REAL DEFAULT 0, GoodsUnit TEXT, Price REAL DEFAULT 0,
  Total REAL DEFAULT 0, DisCount REAL DEFAULT 0, Constprice REAL DEFAULT 0, Number2 REAL DEFAULT 0,
  Price2 REAL DEFAULT 0, Finished INTEGER DEFAULT 0, Batch VARCHAR(10), MakeDate VARCHAR(10),
  ValidDate VARCHAR(10), Memo TEXT);
CREATE TABLE CheckGoods (ID INTEGER PRIMARY KEY AUTOINCREMENT, BillID INTEGER DEFAULT 0,
  BillType INTEGER DEFAULT 0, BillMode INTEGER DEFAULT 0, GoodsID INTEGER DEFAULT 0,
  DepotID INTEGER DEFAULT 0, GoodsNum REAL DEFAULT 0, GoodsUnit TEXT, Price REAL DEFAULT 0,
  Total REAL DEFAULT 0, DisCount REAL DEFAULT 0, Constprice REAL DEFAULT 0, Number2 REAL DEFAULT 0,
  Price2 REAL DEFAULT 0, Finished INTEGER DEFAULT 0, Batch VARCHAR(10), MakeDate VARCHAR(10),
  ValidDate VARCHAR(10), Memo TEXT, Depot2 INTEGER DEFAULT 0, CheckNum REAL DEFAULT 0,
  ChangeNum REAL DEFAULT 0);

-- Receivables and payables
CREATE TABLE CustomerMoney (ID INTEGER PRIMARY KEY AUTOINCREMENT, BillID INTEGER DEFAULT 0,
  BillType INTEGER DEFAULT 0, CustomerID INTEGER DEFAULT 0, Mode INTEGER DEFAULT 0, BillDate TEXT,
  OffDate TEXT, RpTotal REAL DEFAULT 0, OverTotal REAL DEFAULT 0, ARTotal REAL DEFAULT 0,
  Total REAL DEFAULT 0, Finished INTEGER DEFAULT 0, Initial INTEGER DEFAULT 0, InitTotal REAL DEFAULT 0);
CREATE INDEX ixCustomerMoneyCustomer ON CustomerMoney(CustomerID);
CREATE INDEX ixCustomerMoneyBill ON CustomerMoney(BillType, BillID);

-- Periods
CREATE TABLE MonthOfMaster (ID INTEGER PRIMARY KEY, AYear INTEGER DEFAULT 0, AMonth INTEGER DEFAULT 0,
  Period TEXT, StartDate TEXT, EndDate TEXT);
CREATE TABLE MonthOfGoods (IndexID INTEGER DEFAULT 0, GoodsID INTEGER DEFAULT 0,
  SumNumber REAL DEFAULT 0, SumTotal REAL DEFAULT 0);
CREATE INDEX ixMonthOfGoods ON MonthOfGoods(IndexID);
CREATE TABLE MonthOfCustomer (IndexID INTEGER DEFAULT 0, CustomerID INTEGER DEFAULT 0,
  RpTotal REAL DEFAULT 0, Payble REAL DEFAULT 0);
CREATE INDEX ixMonthOfCustomer ON MonthOfCustomer(IndexID);

-- Indexes on what bills are joined and filtered by
CREATE INDEX ixBillStockType ON BillStock(BillType, BillMode);
CREATE INDEX ixBillStockDate ON BillStock(BillDate);
CREATE INDEX ixBillStockCustomer ON BillStock(CustomerID);
CREATE INDEX ixBillStockPeriod ON BillStock(PeriodID);
CREATE INDEX ixBillStockCode ON BillStock(BillCode);
CREATE INDEX ixBillSaleType ON BillSale(BillType, BillMode);
CREATE INDEX ixBillSaleDate ON BillSale(BillDate);
CREATE INDEX ixBillSaleCustomer ON BillSale(CustomerID);
CREATE INDEX ixBillSalePeriod ON BillSale(PeriodID);
CREATE INDEX ixBillSaleCode ON BillSale(BillCode);
CREATE INDEX ixBillMoneyType ON BillMoney(BillType, BillMode);
CREATE INDEX ixBillMoneyDate ON BillMoney(BillDate);
CREATE INDEX ixBillMoneyCustomer ON BillMoney(CustomerID);
CREATE INDEX ixBillMoneyPeriod ON BillMoney(PeriodID);
CREATE INDEX ixBillMoneyCode ON BillMoney(BillCode);
CREATE INDEX ixBillDepotType ON BillDepot(BillType, BillMode);
CREATE INDEX ixBillDepotDate ON BillDepot(BillDate);
CREATE INDEX ixBillDepotCustomer ON BillDepot(CustomerID);
CREATE INDEX ixBillDepotPeriod ON BillDepot(PeriodID);
CREATE INDEX ixBillDepotCode ON BillDepot(BillCode);
CREATE INDEX ixBillWorkType ON BillWork(BillType, BillMode);
CREATE INDEX ixBillWorkDate ON BillWork(BillDate);
CREATE INDEX ixBillWorkCustomer ON BillWork(CustomerID);
CREATE INDEX ixBillWorkPeriod ON BillWork(PeriodID);
CREATE INDEX ixBillWorkCode ON BillWork(BillCode);
CREATE INDEX ixBillStockOrder ON BillStock(OrderCode);
CREATE INDEX ixBillSaleOrder ON BillSale(OrderCode);
CREATE INDEX ixBillStockListBill ON BillStockList(BillID);
CREATE INDEX ixBillSaleListBill ON BillSaleList(BillID);
CREATE INDEX ixBillMoneyListBill ON BillMoneyList(BillID);
CREATE INDEX ixBillDepotListBill ON BillDepotList(BillID);
CREATE INDEX ixBillWorkListBill ON BillWorkList(BillID);
CREATE INDEX ixCheckGoodsBill ON CheckGoods(BillID);
CREATE INDEX ixBillStockListGoods ON BillStockList(GoodsID, DepotID);
CREATE INDEX ixBillSaleListGoods ON BillSaleList(GoodsID, DepotID);
CREATE INDEX ixBillDepotListGoods ON BillDepotList(GoodsID, DepotID);
CREATE INDEX ixBillWorkListGoods ON BillWorkList(GoodsID, DepotID);
CREATE INDEX ixBillMoneyListOther ON BillMoneyList(OtherBillID);
