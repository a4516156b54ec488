/****** Harbour Chandlery order database, release 2 ******/
/****** Scripted in the style of SQL Server Management Studio 2005 ******/
SET ANSI_NULLS ON
GO
SET QUOTED_IDENTIFIER ON
GO
IF NOT EXISTS (SELECT * FROM sys.schemas WHERE name = N'sales')
EXEC sys.sp_executesql N'CREATE SCHEMA [sales] AUTHORIZATION [dbo]'
GO
/****** Object:  UserDefinedDataType [dbo].[PhoneNumber] ******/
IF NOT EXISTS (SELECT * FROM sys.types st JOIN sys.schemas ss ON st.schema_id = ss.schema_id WHERE st.name = N'PhoneNumber' AND ss.name = N'dbo')
CREATE TYPE [dbo].[PhoneNumber] FROM [varchar](20) NULL
GO
/****** Object:  Default [dbo].[ZeroDefault] ******/
CREATE DEFAULT [dbo].[ZeroDefault] AS 0
GO
/****** Object:  Rule [dbo].[PositiveRule] ******/
CREATE RULE [dbo].[PositiveRule] AS @value >= 0
GO
/****** Object:  Table [dbo].[Customers] ******/
SET ANSI_NULLS ON
GO
SET QUOTED_IDENTIFIER ON
GO
IF NOT EXISTS (SELECT * FROM sys.objects WHERE object_id = OBJECT_ID(N'[dbo].[Customers]') AND type in (N'U'))
BEGIN
CREATE TABLE [dbo].[Customers](
	[CustomerID] [int] IDENTITY(1,1) NOT NULL,
	[Name] [nvarchar](100) NOT NULL,
	[Phone] [dbo].[PhoneNumber] NULL,
	[Email] [nvarchar](256) NULL,
	[CreditLimit] [money] NOT NULL CONSTRAINT [DF_Customers_CreditLimit]  DEFAULT ((500)),
	[CreatedAt] [datetime] NOT NULL CONSTRAINT [DF_Customers_CreatedAt]  DEFAULT (getdate()),
 CONSTRAINT [PK_Customers] PRIMARY KEY CLUSTERED 
(
	[CustomerID] ASC
)WITH (PAD_INDEX  = OFF, IGNORE_DUP_KEY = OFF) ON [PRIMARY],
 CONSTRAINT [UQ_Customers_Email] UNIQUE NONCLUSTERED 
(
	[Email] ASC
)WITH (PAD_INDEX  = OFF, IGNORE_DUP_KEY = OFF) ON [PRIMARY]
) ON [PRIMARY]
END
GO
/****** Object:  Table [dbo].[Suppliers] ******/
IF NOT EXISTS (SELECT * FROM sys.objects WHERE object_id = OBJECT_ID(N'[dbo].[Suppliers]') AND type in (N'U'))
BEGIN
CREATE TABLE [dbo].[Suppliers](
	[SupplierID] [int] IDENTITY(1,1) NOT NULL,
	[Name] [nvarchar](100) NOT NULL,
	[Country] [char](2) NOT NULL,
 CONSTRAINT [PK_Suppliers] PRIMARY KEY CLUSTERED 
(
	[SupplierID] ASC
) ON [PRIMARY]
) ON [PRIMARY]
END
GO
/****** Object:  Table [dbo].[Products] ******/
IF NOT EXISTS (SELECT * FROM sys.objects WHERE object_id = OBJECT_ID(N'[dbo].[Products]') AND type in (N'U'))
BEGIN
CREATE TABLE [dbo].[Products](
	[ProductID] [int] IDENTITY(1,1) NOT NULL,
	[Code] [varchar](12) NOT NULL,
	[Description] [nvarchar](200) NOT NULL,
	[UnitPrice] [decimal](10, 2) NOT NULL,
	[InStock] [int] NOT NULL,
	[SupplierID] [int] NULL,
 CONSTRAINT [PK_Products] PRIMARY KEY CLUSTERED 
(
	[ProductID] ASC
) ON [PRIMARY],
 CONSTRAINT [CK_Products_Price] CHECK  (([UnitPrice]>(0) AND [UnitPrice]<(100000)))
) ON [PRIMARY]
END
GO
IF NOT EXISTS (SELECT * FROM sys.indexes WHERE object_id = OBJECT_ID(N'[dbo].[Products]') AND name = N'IX_Products_Code')
CREATE UNIQUE NONCLUSTERED INDEX [IX_Products_Code] ON [dbo].[Products] 
(
	[Code] ASC
)
INCLUDE ( [Description]) WITH (PAD_INDEX  = OFF, IGNORE_DUP_KEY = OFF) ON [PRIMARY]
GO
EXEC sys.sp_bindefault @defname=N'[dbo].[ZeroDefault]', @objname=N'[dbo].[Products].[InStock]' , @futureonly='futureonly'
GO
EXEC sys.sp_bindrule @rulename=N'[dbo].[PositiveRule]', @objname=N'[dbo].[Products].[InStock]' , @futureonly='futureonly'
GO
/****** Object:  Table [sales].[Orders] ******/
IF NOT EXISTS (SELECT * FROM sys.objects WHERE object_id = OBJECT_ID(N'[sales].[Orders]') AND type in (N'U'))
BEGIN
CREATE TABLE [sales].[Orders](
	[OrderID] [int] IDENTITY(1000,1) NOT NULL,
	[CustomerID] [int] NOT NULL,
	[OrderDate] [datetime] NOT NULL CONSTRAINT [DF_Orders_OrderDate]  DEFAULT (getdate()),
	[Status] [char](1) NOT NULL CONSTRAINT [DF_Orders_Status]  DEFAULT ('N'),
	[Notes] [nvarchar](max) NULL,
 CONSTRAINT [PK_Orders] PRIMARY KEY CLUSTERED 
(
	[OrderID] ASC
) ON [PRIMARY],
 CONSTRAINT [CK_Orders_Status] CHECK  (([Status]='C' OR [Status]='S' OR [Status]='N'))
) ON [PRIMARY] TEXTIMAGE_ON [PRIMARY]
END
GO
/****** Object:  Table [sales].[OrderLines] ******/
IF NOT EXISTS (SELECT * FROM sys.objects WHERE object_id = OBJECT_ID(N'[sales].[OrderLines]') AND type in (N'U'))
BEGIN
CREATE TABLE [sales].[OrderLines](
	[OrderID] [int] NOT NULL,
	[LineNo] [smallint] NOT NULL,
	[ProductID] [int] NOT NULL,
	[Quantity] [int] NOT NULL,
	[UnitPrice] [decimal](10, 2) NOT NULL,
	[LineTotal]  AS ([Quantity]*[UnitPrice]) PERSISTED,
 CONSTRAINT [PK_OrderLines] PRIMARY KEY CLUSTERED 
(
	[OrderID] ASC,
	[LineNo] ASC
) ON [PRIMARY]
) ON [PRIMARY]
END
GO
IF NOT EXISTS (SELECT * FROM sys.foreign_keys WHERE object_id = OBJECT_ID(N'[sales].[FK_Orders_Customers]') AND parent_object_id = OBJECT_ID(N'[sales].[Orders]'))
ALTER TABLE [sales].[Orders]  WITH CHECK ADD  CONSTRAINT [FK_Orders_Customers] FOREIGN KEY([CustomerID])
REFERENCES [dbo].[Customers] ([CustomerID])
GO
IF NOT EXISTS (SELECT * FROM sys.foreign_keys WHERE object_id = OBJECT_ID(N'[sales].[FK_OrderLines_Orders]') AND parent_object_id = OBJECT_ID(N'[sales].[OrderLines]'))
ALTER TABLE [sales].[OrderLines]  WITH CHECK ADD  CONSTRAINT [FK_OrderLines_Orders] FOREIGN KEY([OrderID])
REFERENCES [sales].[Orders] ([OrderID])
ON DELETE CASCADE
GO
IF NOT EXISTS (SELECT * FROM sys.foreign_keys WHERE object_id = OBJECT_ID(N'[sales].[FK_OrderLines_Products]') AND parent_object_id = OBJECT_ID(N'[sales].[OrderLines]'))
ALTER TABLE [sales].[OrderLines]  WITH CHECK ADD  CONSTRAINT [FK_OrderLines_Products] FOREIGN KEY([ProductID])
REFERENCES [dbo].[Products] ([ProductID])
GO
IF NOT EXISTS (SELECT * FROM sys.foreign_keys WHERE object_id = OBJECT_ID(N'[dbo].[FK_Products_Suppliers]') AND parent_object_id = OBJECT_ID(N'[dbo].[Products]'))
ALTER TABLE [dbo].[Products]  WITH CHECK ADD  CONSTRAINT [FK_Products_Suppliers] FOREIGN KEY([SupplierID])
REFERENCES [dbo].[Suppliers] ([SupplierID])
GO
/****** Object:  UserDefinedFunction [dbo].[fn_OrderTotal] ******/
IF NOT EXISTS (SELECT * FROM sys.objects WHERE object_id = OBJECT_ID(N'[dbo].[fn_OrderTotal]') AND type in (N'FN', N'IF', N'TF', N'FS', N'FT'))
BEGIN
execute dbo.sp_executesql @statement = N'-- Sum of the lines of one order
CREATE FUNCTION [dbo].[fn_OrderTotal] (@OrderID int)
RETURNS decimal(12, 2)
AS
BEGIN
	DECLARE @total decimal(12, 2)
	SELECT @total = SUM([LineTotal]) FROM [sales].[OrderLines] WHERE [OrderID] = @OrderID
	RETURN ISNULL(@total, 0)
END
' 
END
GO
/****** Object:  UserDefinedFunction [dbo].[fn_CustomerTier] ******/
IF NOT EXISTS (SELECT * FROM sys.objects WHERE object_id = OBJECT_ID(N'[dbo].[fn_CustomerTier]') AND type in (N'FN', N'IF', N'TF', N'FS', N'FT'))
BEGIN
execute dbo.sp_executesql @statement = N'CREATE FUNCTION [dbo].[fn_CustomerTier] (@CustomerID int)
RETURNS varchar(10)
AS
BEGIN
	RETURN CASE WHEN (SELECT [CreditLimit] FROM [dbo].[Customers] WHERE [CustomerID] = @CustomerID) > 5000
		THEN ''Gold'' ELSE ''Standard'' END
END
' 
END
GO
/****** Object:  View [dbo].[vCustomerOrders] ******/
IF NOT EXISTS (SELECT * FROM sys.views WHERE object_id = OBJECT_ID(N'[dbo].[vCustomerOrders]'))
EXEC dbo.sp_executesql @statement = N'CREATE VIEW [dbo].[vCustomerOrders]
AS
SELECT c.[CustomerID], c.[Name], o.[OrderID], o.[OrderDate], o.[Status],
       [dbo].[fn_OrderTotal](o.[OrderID]) AS [Total]
FROM [dbo].[Customers] c
JOIN [sales].[Orders] o ON o.[CustomerID] = c.[CustomerID]
WHERE o.[Status] <> ''C''
' 
GO
/****** Object:  View [dbo].[vProductStock] ******/
IF NOT EXISTS (SELECT * FROM sys.views WHERE object_id = OBJECT_ID(N'[dbo].[vProductStock]'))
EXEC dbo.sp_executesql @statement = N'CREATE VIEW [dbo].[vProductStock]
AS
SELECT p.[Code], p.[Description], p.[InStock]
FROM [dbo].[Products] p
' 
GO
/****** Object:  StoredProcedure [dbo].[usp_GetCustomer] ******/
IF NOT EXISTS (SELECT * FROM sys.objects WHERE object_id = OBJECT_ID(N'[dbo].[usp_GetCustomer]') AND type in (N'P', N'PC'))
BEGIN
EXEC dbo.sp_executesql @statement = N'CREATE PROCEDURE [dbo].[usp_GetCustomer]
	@CustomerID int
AS
BEGIN
	SET NOCOUNT ON;
	SELECT [CustomerID], [Name], [Phone], [Email], [CreditLimit]
	FROM [dbo].[Customers] WHERE [CustomerID] = @CustomerID
END
' 
END
GO
/****** Object:  StoredProcedure [sales].[usp_PlaceOrder] ******/
IF NOT EXISTS (SELECT * FROM sys.objects WHERE object_id = OBJECT_ID(N'[sales].[usp_PlaceOrder]') AND type in (N'P', N'PC'))
BEGIN
EXEC dbo.sp_executesql @statement = N'CREATE PROCEDURE [sales].[usp_PlaceOrder]
	@CustomerID int,
	@Notes nvarchar(max) = NULL,
	@OrderID int OUTPUT
AS
BEGIN
	SET NOCOUNT ON;
	INSERT INTO [sales].[Orders] ([CustomerID], [Notes]) VALUES (@CustomerID, @Notes)
	SET @OrderID = SCOPE_IDENTITY()
END
' 
END
GO
/****** Object:  Trigger [sales].[trg_Orders_Status] ******/
IF NOT EXISTS (SELECT * FROM sys.triggers WHERE object_id = OBJECT_ID(N'[sales].[trg_Orders_Status]'))
EXEC dbo.sp_executesql @statement = N'CREATE TRIGGER [sales].[trg_Orders_Status] ON [sales].[Orders]
AFTER UPDATE
AS
BEGIN
	SET NOCOUNT ON;
	IF UPDATE([Status])
		UPDATE o SET [Notes] = ISNULL(o.[Notes], N'''') + N'' [status changed]''
		FROM [sales].[Orders] o JOIN inserted i ON i.[OrderID] = o.[OrderID]
END
'
GO
EXEC sys.sp_addextendedproperty @name=N'MS_Description', @value=N'People and firms that buy from the chandlery' , @level0type=N'SCHEMA',@level0name=N'dbo', @level1type=N'TABLE',@level1name=N'Customers'
GO
EXEC sys.sp_addextendedproperty @name=N'MS_Description', @value=N'Contact address for order confirmations' , @level0type=N'SCHEMA',@level0name=N'dbo', @level1type=N'TABLE',@level1name=N'Customers', @level2type=N'COLUMN',@level2name=N'Email'
GO
EXEC sys.sp_addextendedproperty @name=N'MS_Description', @value=N'Stock on hand per product – updated nightly' , @level0type=N'SCHEMA',@level0name=N'dbo', @level1type=N'VIEW',@level1name=N'vProductStock'
GO
