-- The maintenance lists and pickers of the code tables find rows by the beginning of their
-- name and list them by name.

CREATE INDEX ix_tbInvUnitOfMeasure_UnitOfMeasure ON tbInvUnitOfMeasure (UnitOfMeasure);
CREATE INDEX ix_tbInvTerms_Terms ON tbInvTerms (Terms);
CREATE INDEX ix_tbInvGroupType_GroupDescription ON tbInvGroupType (GroupDescription);
CREATE INDEX ix_tbPharmaCardType_CardTypeName ON tbPharmaCardType (CardTypeName);
CREATE INDEX ix_tbInvCategory_Category ON tbInvCategory (Category);
CREATE INDEX ix_tbInvSubClass_SubClassDesc ON tbInvSubClass (SubClassDesc);
CREATE INDEX ix_tbInvPrescriptionInMaster_Prescription ON tbInvPrescriptionInMaster (Prescription);
CREATE INDEX ix_tbInvBusinessType_BusinessType ON tbInvBusinessType (BusinessType);
CREATE INDEX ix_tbInvLocationType_LocationType ON tbInvLocationType (LocationType);
CREATE INDEX ix_tbInvDivision_DivisionName ON tbInvDivision (DivisionName);
CREATE INDEX ix_tbInvAntibioticClass_AntibioticClass ON tbInvAntibioticClass (AntibioticClass);
CREATE INDEX ix_tbInvClassification_ItemClassificationName
    ON tbInvClassification (ItemClassificationName);
CREATE INDEX ix_tbInvProcurementMethods_Method ON tbInvProcurementMethods (Method);
CREATE INDEX ix_tbInvSourceOfFundings_SourceName ON tbInvSourceOfFundings (SourceName);
CREATE INDEX ix_tbInvSection_SectionName ON tbInvSection (SectionName);
CREATE INDEX ix_tbInvCabinet_CabinetName ON tbInvCabinet (CabinetName);
CREATE INDEX ix_tbInvCabinet_Line_CabinetLineName ON tbInvCabinet_Line (CabinetLineName);
CREATE INDEX ix_tbInvRoute_RouteName ON tbInvRoute (RouteName);
CREATE INDEX ix_tbinvRounds_RoundDescription ON tbinvRounds (RoundDescription);
